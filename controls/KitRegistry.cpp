/*
 * Keeps one list of the kit's components. RegisterComponents files a copy under the given page,
 * replacing any entry with the same class name, and RegisterKit runs every unit's Register to fill
 * it.
 */
#include "controls/KitRegistry.h"

#include "ui/FocusPaintBox.h"

namespace pixlor::kit {

namespace {
std::vector<KitComponent>& Components()
{
    static std::vector<KitComponent> list;
    return list;
}
} // namespace

void RegisterComponents(const QString& page, const KitComponent& component)
{
    KitComponent c = component;
    c.Page = page;
    // A class registered again overwrites its entry in place, keeping its position, so no class is
    // listed twice.
    for (KitComponent& existing : Components())
        if (existing.ClassName == c.ClassName) {
            existing = c;
            return;
        }
    Components().push_back(c);
}

const std::vector<KitComponent>& RegisteredComponents() { return Components(); }

void RegisterKit()
{
    Voskbitmapbutton::Register();
    Tzredittrackbar::Register();
    Tzreditwrap::Register();
    Tzrhorizontalruler::Register();
    Tzrhorizontalruler2::Register();
    Tzrspinbutton::Register();
    Tzrspinedit::Register();
    Tzrtrackbar::Register();
    Focuspaintbox::Register();
}

} // namespace pixlor::kit

void Focuspaintbox::Register()
{
    // The empty first member is the page, which RegisterComponents overwrites with the page
    // argument.
    pixlor::kit::RegisterComponents("Brumvik", {{}, "TFocusPaintBox", "ui/FocusPaintBox.h",
                                                [](QWidget* parent) { return new TFocusPaintBox(parent); }});
}
