#pragma once

// The document behind the main window. It holds no data: the table in work
// belongs to the main frame, and nothing is ever opened or saved as the
// document.
class CTarnwellLedgerdeskDoc {
public:
    // A new (empty) document: nothing changes.
    bool OnNewDocument() { return true; }
};
