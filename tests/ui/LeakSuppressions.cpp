// The window tests of the sanitizer build read their leak suppressions from
// the committed file beside this one.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_options() {
    return "suppressions=" TARNWELL_LSAN_SUPPRESSIONS;
}
