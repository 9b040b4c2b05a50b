#include "SaveNotice.h"

namespace {

std::wstring Records(int count) {
    return std::to_wstring(count) + (count == 1 ? L" record" : L" records");
}

// A reason as a sentence of its own.
std::wstring Sentence(std::wstring text) {
    if (!text.empty() && text.back() != L'.') {
        text += L'.';
    }
    return text;
}

// The files after the first that the save wrote (the dBASE copy beside the
// source table), and the records the target refused.
std::wstring Extras(const SaveResult& result) {
    std::wstring text;
    for (std::size_t i = 1; i < result.outputPaths.size(); ++i) {
        text += L" Also written: " + result.outputPaths[i] + L".";
    }
    if (result.recordsRefused > 0) {
        text += L" " + Records(result.recordsRefused) + L" could not be written and were skipped.";
    }
    return text;
}

} // namespace

std::wstring SaveNoticeText(const SaveResult& result, const std::optional<std::wstring>& error) {
    const std::wstring target = result.outputPaths.empty() ? std::wstring() : result.outputPaths.front();
    if (error) {
        std::wstring text = L"The save failed: " + Sentence(result.reason.empty() ? *error : result.reason);
        if (result.recordsWritten > 0 && !target.empty()) {
            text += L" " + Records(result.recordsWritten) + L" had been written to " + target + L".";
        }
        return text;
    }
    if (!result.succeeded) {
        std::wstring text = L"Nothing was saved";
        if (!result.reason.empty()) {
            text += L": " + Sentence(result.reason);
        } else {
            text += L".";
        }
        return text;
    }
    std::wstring text;
    // Records added to a table that was there before: where they went, and
    // what that table holds now.
    const std::wstring existing =
        L"the existing table " + target + L", which now holds " + Records(result.recordsInTable) + L".";
    if (result.stopped) {
        text = L"The save was stopped after " + Records(result.recordsWritten) + L"; ";
        if (target.empty()) {
            text += L"nothing was written.";
        } else if (result.addedToExisting) {
            text += L"they were added to " + existing;
        } else {
            text += L"they are in " + target + L".";
        }
    } else if (result.addedToExisting) {
        text = Records(result.recordsWritten) + L" added to " + existing;
    } else {
        text = Records(result.recordsWritten) + L" saved to " + target + L".";
    }
    text += Extras(result);
    if (!result.reason.empty()) {
        text += L" " + Sentence(result.reason);
    }
    return text;
}
