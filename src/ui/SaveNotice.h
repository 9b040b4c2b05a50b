#pragma once

#include "dbf/SaveResult.h"

#include <optional>
#include <string>

// What the user is told when a save has ended, in the notice and in the log:
// where the records went and how many (and, when they were added to a table
// that was there before, how many that table now holds), or that nothing
// was written and why.
// error holds the reason of an error that ended the writer (an exception
// that passed out of it); a writer's own reason, when it gave one, is the
// more precise and is told instead.
std::wstring SaveNoticeText(const SaveResult& result, const std::optional<std::wstring>& error);
