// The main view's host for logic tests: records what the drawing tools and the text tool ask
// of their window in plain fields, and answers from fields a test sets.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "main/MainViewHost.h"

namespace pixlor::test {

class FakeMainViewHost final : public DrawToolHost, public TextToolHost {
public:
    using Points = std::vector<std::pair<int, int>>;

    // What the window was asked.
    int drawUndos = 0;      // SaveDrawUndo
    int cellRepaints = 0;   // RepaintDirtyCells
    int activeMoves = 0;    // ActiveCellMoved
    int pickerRepaints = 0; // ColourPicked
    int strokes = 0;        // StrokeEnded
    int repaints = 0;       // RefreshMachineViews
    Points statusUpdates, textClicks, panned;
    std::vector<std::string> statusTexts; // panel number, then the text
    std::vector<std::string> undos;       // kind, a space, then the description
    int keysEnded = 0;                    // KeyEnded: text-tool keys handled
    std::string label = "unset";
    bool grid = false, panCursor = false;
    int toolButton = 0;

    // What the window shows (the colour panels are also answered from).
    std::array<int, 4> panels{-1, -1, -1, -1};
    int brush = 1, charbank = 1;

    // Optional behaviour: the snapshot, the zoom operation and the colour editor (empty: none).
    std::function<void()> OnSaveDrawUndo;
    std::function<void(int)> OnSetZoom;
    std::function<bool(const std::array<int, 4>&, std::array<int, 4>&)> OnEditColors;

    void SaveDrawUndo() override
    {
        ++drawUndos;
        if (OnSaveDrawUndo)
            OnSaveDrawUndo();
    }
    void RepaintDirtyCells() override { ++cellRepaints; }
    void RepaintCell(int, int) override {}
    void ActiveCellMoved() override { ++activeMoves; }
    void UpdateStatusBar(int px, int py) override { statusUpdates.push_back({px, py}); }
    void ColourPicked() override { ++pickerRepaints; }
    void TextToolMouseDown(int column, int row, MouseButton) override { textClicks.push_back({column, row}); }
    void Panned(int dx, int dy) override { panned.push_back({dx, dy}); }
    void StrokeEnded() override { ++strokes; }

    void RefreshMachineViews() override { ++repaints; }
    void FocusView() override {}
    void SetPanCursor(bool sizeAll) override { panCursor = sizeAll; }
    void SetStatusText(int panel, const char* text) override { statusTexts.push_back(std::to_string(panel) + text); }
    void SetInsertLabel(const char* text) override { label = text; }
    int ColorPanelIndex(int panel) const override { return panels[size_t(panel)]; }
    void SetColorPanelIndex(int panel, int index) override { panels[size_t(panel)] = index; }
    bool EditColors(const std::array<int, 4>& indexes, std::array<int, 4>& chosen) override
    {
        return OnEditColors && OnEditColors(indexes, chosen);
    }
    void PushUndo(int kind, const char* description) override
    {
        undos.push_back(std::to_string(kind) + " " + description);
    }
    void KeyEnded() override { ++keysEnded; }
    void SetZoom(int zoom) override
    {
        if (OnSetZoom)
            OnSetZoom(zoom);
    }
    void ToggleGrid() override { grid = !grid; }
    void ShowBrush(int b) override { brush = b; }
    void PutToolDown(int tool) override { toolButton = tool; }
    void CheckCharbank(int bank) override { charbank = bank; }
};

} // namespace pixlor::test
