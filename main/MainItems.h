// The object names of the main window's menu items, submenus and window buttons, each written
// once: the form names its parts with these, and the window table and the menus of app/ find
// them by these, so a misspelt name does not compile. The types keep an item, a submenu and a
// button apart.
#pragma once

namespace pixlor {

struct MenuItemName {
    const char* Name;
};
struct SubmenuName {
    const char* Name;
};
struct WindowButtonName {
    const char* Name; // nullptr: no button
};

namespace items {
#define PIXLOR_ITEM(name) inline constexpr MenuItemName name{#name};
// File
PIXLOR_ITEM(New1)
PIXLOR_ITEM(Mountdisk1)
PIXLOR_ITEM(project1)
PIXLOR_ITEM(memory1)
PIXLOR_ITEM(Koalaimage1)
PIXLOR_ITEM(RawImage1)
inline constexpr SubmenuName LoadImageFormats{"LoadImageFormats"};
PIXLOR_ITEM(LoadImageFormatFromExt) // the first item of LoadImageFormats, then one item a format
PIXLOR_ITEM(ImportPCimage1)
PIXLOR_ITEM(saveproject)
PIXLOR_ITEM(savecolor)
PIXLOR_ITEM(savevideo)
PIXLOR_ITEM(savebmp)
PIXLOR_ITEM(SaveKoala)
PIXLOR_ITEM(SaveDoodle)
PIXLOR_ITEM(savechars)
PIXLOR_ITEM(SaveSprites)
PIXLOR_ITEM(Executableprg1)
PIXLOR_ITEM(Print1)
PIXLOR_ITEM(Import1)
PIXLOR_ITEM(Export1)
PIXLOR_ITEM(Close1)
// Edit
PIXLOR_ITEM(UndoMenu)
PIXLOR_ITEM(Clear1)
PIXLOR_ITEM(Cut1)
PIXLOR_ITEM(Copy1)
PIXLOR_ITEM(Paste1)
PIXLOR_ITEM(Preferences1)
// Bank
inline constexpr MenuItemName VicBank[4] = {{"N100003FFF1"}, {"N100003FFF2"}, {"N100003FFF3"}, {"N100003FFF4"}};
PIXLOR_ITEM(Charbank1)
PIXLOR_ITEM(Charbank2)
// View
PIXLOR_ITEM(Sprites1)
PIXLOR_ITEM(Spriteeditor1)
PIXLOR_ITEM(Registers1)
PIXLOR_ITEM(Monitor1)
PIXLOR_ITEM(Secondview1)
PIXLOR_ITEM(Charset1)
PIXLOR_ITEM(Chareditor1)
PIXLOR_ITEM(Calcconverter1)
PIXLOR_ITEM(Memotybitmap1)
PIXLOR_ITEM(Processor1)
PIXLOR_ITEM(Assembler1)
PIXLOR_ITEM(Viewgrid1)
PIXLOR_ITEM(SaveLayout1)
PIXLOR_ITEM(LoadLayout1)
// Palette: the presets in menu order (machine/Palette.h)
inline constexpr MenuItemName Palette[11] = {{"Palette_Pixlor"},      {"Palette_Median"}, {"Palette_Average"},
                                             {"Palette_Tarn"},        {"Palette_c64s"},   {"Palette_ccs64"},
                                             {"Palette_frodo"},       {"Palette_godot"},  {"Palette_pc64"},
                                             {"Palette_defaultvice"}, {"Palette_Custom"}};
// Transfer
PIXLOR_ITEM(Memorytransfer1)
PIXLOR_ITEM(Transfercurrent1)
PIXLOR_ITEM(Goaddress1)
PIXLOR_ITEM(ActivateInteractive)
PIXLOR_ITEM(CodenetActive)
// Help
PIXLOR_ITEM(PixlorHelp2)
PIXLOR_ITEM(About1)
#undef PIXLOR_ITEM
} // namespace items

// The window buttons of the top bar, each toggling its window.
namespace buttons {
inline constexpr WindowButtonName None{nullptr};
#define PIXLOR_BUTTON(name) inline constexpr WindowButtonName name{#name};
PIXLOR_BUTTON(BtnSecondView)
PIXLOR_BUTTON(BtnMonitor)
PIXLOR_BUTTON(BtnSprites)
PIXLOR_BUTTON(BtnEditSprites)
PIXLOR_BUTTON(BtnCharset)
PIXLOR_BUTTON(BtnEditCharset)
PIXLOR_BUTTON(BtnRegisters)
#undef PIXLOR_BUTTON
} // namespace buttons

} // namespace pixlor
