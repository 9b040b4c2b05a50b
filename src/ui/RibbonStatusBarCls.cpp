/*
 * Keeps the progress range and position exactly as set and maps them onto a wxGauge that counts
 * from 0. The gauge is placed again on every size event of the status bar.
 */
#include "RibbonStatusBarCls.h"

#include <wx/gauge.h>

#include <algorithm>

CRibbonStatusBarCls::CRibbonStatusBarCls(wxWindow* parent)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE) {
    m_wndProgress =
        new wxGauge(this, kProgressId, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
    Bind(wxEVT_SIZE, &CRibbonStatusBarCls::OnSize, this);
}

// With width 1000, left is 160 and right is 990, so the gauge spans x 160 to 989 and y 3 to 19.
// With a width below 680, left is negative.
wxRect CRibbonStatusBarCls::ProgressRect(int width) {
    const int left = width / 2 - 340;
    const int right = width - 10;
    return wxRect(wxPoint(left, 3), wxPoint(right - 1, 20 - 1));
}

void CRibbonStatusBarCls::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (m_wndProgress != nullptr) {
        m_wndProgress->SetSize(ProgressRect(event.GetSize().GetWidth()));
        m_wndProgress->Refresh();
    }
}

void CRibbonStatusBarCls::SetProgressRange(std::int32_t low, std::int32_t high) {
    m_nProgressLow = low;
    m_nProgressHigh = high;
    UpdateGauge();
}

void CRibbonStatusBarCls::SetProgressPos(std::int32_t pos) {
    m_nProgressPos = pos;
    UpdateGauge();
}

void CRibbonStatusBarCls::ShowProgress(bool show) {
    m_wndProgress->Show(show);
}

// With low 10, high 60 and pos 35, the range is 50 and the value 25. A position outside the range
// is clamped to 0 or the span, and a high below the low gives span 0, which is shown as range 1.
void CRibbonStatusBarCls::UpdateGauge() {
    // The gauge counts from 0: show the range's span and the position within it.
    const std::int64_t span = std::max<std::int64_t>(std::int64_t{m_nProgressHigh} - m_nProgressLow, 0);
    const std::int64_t value =
        std::clamp<std::int64_t>(std::int64_t{m_nProgressPos} - m_nProgressLow, 0, span);
    const std::int64_t limit = 0x7fffffff;
    // wxGauge wants int; a span wider than int is scaled down.
    const std::int64_t scale = span > limit ? span / limit + 1 : 1;
    m_wndProgress->SetRange(static_cast<int>(std::max<std::int64_t>(span / scale, 1)));
    m_wndProgress->SetValue(static_cast<int>(value / scale));
}
