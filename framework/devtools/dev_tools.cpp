// Developer tools: screenshots, the image dump, the overlays and the leak report.

#include "framework/app/plix_app_base.h"

namespace Plix {

void PlixAppBase::ToggleProfiling() {}
void PlixAppBase::RestartFpsOverlay() {}
void PlixAppBase::TakeScreenshot() {}
void PlixAppBase::DumpImageList() {}
void PlixAppBase::DrawFpsOverlay() {}
void PlixAppBase::DrawMousePosOverlay(int, int) {}
void PlixAppBase::DrawDemoTimeOverlay() {}
void PlixAppBase::WriteLeakReport(const std::string&) {}

}  // namespace Plix
