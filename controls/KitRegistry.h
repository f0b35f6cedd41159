// The kit's component registry: each control's unit has a Register function that puts its class
// on a component page. The Qt Designer plugin (designer/) and the tests read the registry.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace pixlor::kit {

struct KitComponent {
    QString Page;
    QString ClassName;
    QString IncludeFile;
    std::function<QWidget*(QWidget* parent)> Create;
};

// Adds (or replaces) the class on the page.
void RegisterComponents(const QString& page, const KitComponent& component);
const std::vector<KitComponent>& RegisteredComponents();
// Every unit's Register, the paint surface's included.
void RegisterKit();

} // namespace pixlor::kit

// The Register function of each unit.
namespace Voskbitmapbutton { void Register(); }
namespace Tzrtrackbar { void Register(); }
namespace Tzreditwrap { void Register(); }
namespace Tzredittrackbar { void Register(); }
namespace Tzrhorizontalruler { void Register(); }
namespace Tzrhorizontalruler2 { void Register(); }
namespace Tzrspinbutton { void Register(); }
namespace Tzrspinedit { void Register(); }
namespace Focuspaintbox { void Register(); }
