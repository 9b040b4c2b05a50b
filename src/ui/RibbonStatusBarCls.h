#pragma once

#include <wx/gdicmn.h>
#include <wx/statusbr.h>

#include <cstdint>

class wxGauge;

// The status bar: an information text and the progress bar that the open
// request, the shift commands and the writers drive. The progress bar keeps
// the position and range as they were set (a range from any start to any end,
// the position anywhere) and shows them on a wx gauge.
class CRibbonStatusBarCls : public wxStatusBar {
public:
    static constexpr int kProgressId = 337;

    explicit CRibbonStatusBarCls(wxWindow* parent);

    // Where the progress bar sits in a status bar of the given width:
    // from the middle less 340 pixels to 10 pixels before the right end,
    // 3 to 20 pixels high.
    static wxRect ProgressRect(int width);

    void SetProgressRange(std::int32_t low, std::int32_t high);
    void SetProgressPos(std::int32_t pos);
    std::int32_t GetProgressPos() const { return m_nProgressPos; }
    std::int32_t GetProgressLow() const { return m_nProgressLow; }
    std::int32_t GetProgressHigh() const { return m_nProgressHigh; }
    void ShowProgress(bool show);

    wxGauge* m_wndProgress = nullptr;

private:
    void OnSize(wxSizeEvent& event);
    void UpdateGauge();

    std::int32_t m_nProgressLow = 0;
    std::int32_t m_nProgressHigh = 100;
    std::int32_t m_nProgressPos = 0;
};
