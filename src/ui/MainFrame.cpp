#include "MainFrame.h"

#include "ProductTexts.h"

CMainFrame::CMainFrame() : wxFrame(nullptr, wxID_ANY, kProductTitle) {}
