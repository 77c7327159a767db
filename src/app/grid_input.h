#pragma once
// What the poem grid hands on while a poem is being written: keys, input
// method commits and clicks go to the writing controller, which changes the
// editing model and gives the grid the new poem and caret to draw.

#include <QString>

#include "scores/poem.h"

class QKeyEvent;

namespace yb::app {

class GridInput {
  public:
    virtual ~GridInput() = default;
    /// A key pressed in the grid; true when it was used.
    virtual bool GridKey(QKeyEvent* event) = 0;
    /// Text the input method committed (or typed text it did not handle).
    virtual void GridCommit(const QString& text) = 0;
    /// A click on a character cell; with `extend` the selection grows to it.
    virtual void GridClick(TCellPos cell, bool extend) = 0;
};

}  // namespace yb::app
