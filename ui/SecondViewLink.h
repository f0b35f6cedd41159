// What the main view tells the second view, a window that main/ does not include: the program
// hands the main window its second view when it puts the windows together.
#pragma once

namespace pixlor {

class SecondViewLink {
public:
    // Whether the second view is on the screen; the main view tells it nothing otherwise.
    virtual bool Shown() const = 0;
    // The main view's scroll offsets, zoom and paint-box size, after each of its full repaints
    // and pans: the area the frame outlines. The second view repaints when the area moved.
    virtual void SetMarker(int scrollX, int scrollY, int zoom, int width, int height) = 0;
    // The main view redrew this cell.
    virtual void RedrawCell(int column, int row) = 0;

protected:
    ~SecondViewLink() = default;
};

} // namespace pixlor
