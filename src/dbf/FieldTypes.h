#pragma once

// The field type letters that the structure reading accepts, in the order it
// tests them: C N L D M F B Q G P Y T I V X @ + 0 b (case-sensitive).
bool IsAcceptedFieldType(char type);
