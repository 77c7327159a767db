// Tasks put off until the window has painted (the start notice, the window
// icon) run once the whole first frame is drawn, children and all, and once only.
#include "app/after_paint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

namespace yb::app {
namespace {

class CountingChild : public QWidget {
  public:
    using QWidget::QWidget;
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(AfterPaint, RunsOnceTheWholeFrameIsDrawn) {
    QWidget window;
    window.resize(200, 120);
    auto* child = new CountingChild(&window);
    child->setGeometry(20, 20, 60, 40);
    int runs = 0, childPaintsSeen = -1;
    new AfterPaint(&window, [&] {
        ++runs;
        childPaintsSeen = child->paints;
    });
    QApplication::processEvents();
    EXPECT_EQ(runs, 0) << "ran before the window was shown";
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000));
    EXPECT_GE(childPaintsSeen, 1) << "ran before the child was painted";
    window.update();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace yb::app
