#pragma once

namespace Plix {

class WidgetContainer;
class WidgetManagerHost;

// The application a widget belongs to: its manager's, or the process's application object while the widget
// is in no tree (a dialog measures itself before it is added). Null when there is neither.
WidgetManagerHost* AppOfWidget(const WidgetContainer& widget);

}  // namespace Plix
