/*
 * Switches the panel between tabs by clearing every outline and content first, then turning on the
 * chosen pair.
 */
#include "kit/inventory/panel_inventory_tabs_selector.h"

#include "engine/ui/ui_outline.h"

namespace Corvale {

void PanelInventoryTabsSelector::Bind(engine::Binder<PanelInventoryTabsSelector>& b) {
    b.Field("Tabs", &PanelInventoryTabsSelector::Tabs);
    b.Field("TabContents", &PanelInventoryTabsSelector::TabContents);
    b.Method("Select", &PanelInventoryTabsSelector::Select);
}

namespace {
void SetOutline(engine::GameObject* tab, bool on) {
    if (!tab) return;
    if (auto* outline = tab->GetComponent<engine::UIOutline>()) outline->SetEnabled(on);
}
}  // namespace

// A negative index leaves everything off, which closes all tabs.
void PanelInventoryTabsSelector::Select(int index) {
    for (const auto& tab : Tabs) SetOutline(tab.get(), false);
    for (const auto& content : TabContents)
        if (engine::GameObject* go = content.get()) go->SetActive(false);
    if (index < 0) return;
    const auto i = static_cast<size_t>(index);
    // Each list has its own bounds check: with two Tabs and one content, Select(1) lights the
    // second outline and shows no content.
    if (i < Tabs.size()) SetOutline(Tabs[i].get(), true);
    if (i < TabContents.size())
        if (engine::GameObject* go = TabContents[i].get()) go->SetActive(true);
}

}  // namespace Corvale
