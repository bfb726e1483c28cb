/*
 * Resolves a widget's application host: its manager's application when both exist, otherwise the
 * process-wide gPlixApp.
 */
#include "framework/widgets/widget_app.h"

#include "framework/app/plix_app_base.h"
#include "framework/widgets/widget_container.h"
#include "framework/widgets/widget_manager.h"

namespace Plix {

WidgetManagerHost* AppOfWidget(const WidgetContainer& widget) {
    if (widget.manager && widget.manager->app) {
        return widget.manager->app;
    }
    return gPlixApp;
}

}  // namespace Plix
