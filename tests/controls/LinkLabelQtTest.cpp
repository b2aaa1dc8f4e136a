// SPDX-License-Identifier: MIT
// The link as the Qt backend shows it.
#include "controls/LinkLbl.h"
#include "platform/ui/Form.h"
#include "platform/ui/qt/QtBackend.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace platform::ui;
using platform::ui::qt::WidgetOf;

namespace {

TEST(LinkLabelQtTest, TheWidgetIsUnderlinedWithTheHand) {
    TForm window;
    TLinkLabel link{&window};
    link.SetCaption("Author");
    ASSERT_NE(WidgetOf(link), nullptr);
    EXPECT_TRUE(WidgetOf(link)->font().underline());
    EXPECT_EQ(WidgetOf(link)->cursor().shape(), Qt::PointingHandCursor);
}

} // namespace
