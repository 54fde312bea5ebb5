/*
 * Tests QtPerson by driving the real Qt dialogs and windows it opens. For each blocking call, a
 * callback is handed to a DialogPoller; the callback receives the modal widget, checks its title,
 * text and controls, then clicks or closes it so the call on QtPerson can return. The please-wait
 * indicator returns without blocking, so those tests instead search the top-level widgets for
 * visible TfrmWaitShow windows. They check the window's size, its label texts and how it handles
 * key presses that arrive while it is shown.
 */
#include "widgets/frm_comm_input.h"
#include "widgets/frm_wait_show.h"
#include "register/ui/qt_person.h"
#include "support/ui/dialog_poller.h"
#include "support/ui/window_keys.h"
#include "support/ui/window_system_queue.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace pos {
namespace {

// Counts only visible wait windows, so one that has been hidden but not yet deleted is ignored; an
// empty result is how the tests tell that the indicator closed its window.
std::vector<TfrmWaitShow*> visibleWaitWindows()
{
    std::vector<TfrmWaitShow*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* wait = qobject_cast<TfrmWaitShow*>(w); wait && wait->isVisible())
            shown.push_back(wait);
    return shown;
}

TEST(QtPersonTest, QuestionsAreAnsweredWithYesOrNo)
{
    QtPerson person;
    // Each pass arms a new poller, so the Yes pass and the No pass each answer exactly one
    // question. The copy in the capture list is needed because C++17 lambdas cannot capture
    // structured bindings.
    for (auto [button, answer] : {std::pair{QMessageBox::Yes, true}, std::pair{QMessageBox::No, false}}) {
        const test::DialogPoller click([button = button](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("提示"));
            EXPECT_EQ(box->text(), QStringLiteral("继续吗？"));
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            // Clicking the button is what ends ask: Yes must give true and No must give false.
            box->button(button)->click();
        });
        EXPECT_EQ(person.ask("继续吗？", "提示"), answer);
    }
}

// The window system would show the program's name in the place of an empty title.
bool blankTitle(const QWidget* window)
{
    // A whitespace-only title such as " " passes, while "" and "提示" both fail.
    return !window->windowTitle().isEmpty() && window->windowTitle().trimmed().isEmpty();
}

TEST(QtPersonTest, MessagesWithoutTitleShowABlankTitle)
{
    QtPerson person;
    {
        // The enclosing block destroys this poller before the next one is armed, so each poller
        // only ever sees its own dialog.
        const test::DialogPoller answer([](QWidget& modal) {
            EXPECT_TRUE(blankTitle(&modal)) << modal.windowTitle().toStdString();
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(box, nullptr);
            box->button(QMessageBox::Yes)->click();
        });
        EXPECT_TRUE(person.ask("你真的要退出系统吗？", ""));
    }
    const test::DialogPoller close([](QWidget& modal) {
        EXPECT_TRUE(blankTitle(&modal)) << modal.windowTitle().toStdString();
        // Closing the window, with no button pressed, must be enough to end message.
        modal.close();
    });
    person.message("该收银机的日期与服务器的日期不相同！，请校对时间。", "", MessageIcon::Information);
}

TEST(QtPersonTest, InputReturnsWhatTheDialogGives)
{
    QtPerson person;
    {
        const test::DialogPoller confirm([](QWidget& modal) {
            auto* dlg = qobject_cast<TfrmCommInput*>(&modal);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("输入要修改的数量"));
            EXPECT_EQ(test::control<QLabel>(*dlg, "lblInput")->text(), QStringLiteral("数量"));
            test::control<QLineEdit>(*dlg, "edtInput")->setText(QStringLiteral("2.5"));
            test::control<QPushButton>(*dlg, "btnOK")->click();
        });
        EXPECT_EQ(person.input("输入要修改的数量", "数量", InputKind::Number), "2.5");
    }
    // With Cancel, the typed text is ignored and a Number input gives "0" rather than an empty
    // string.
    const test::DialogPoller cancel([](QWidget& modal) { test::control<QPushButton>(modal, "btnCancel")->click(); });
    EXPECT_EQ(person.input("输入要修改的数量", "数量", InputKind::Number), "0");
}

TEST(QtPersonTest, PleaseWaitWindowLivesAsLongAsTheIndicator)
{
    QtPerson person;
    // The returned object owns the wait window, and resetting it must hide that window.
    auto wait = person.pleaseWait("正在下载货品资料,请稍候...");
    const auto shown = visibleWaitWindows();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->size(), QSize(313, 53));
    EXPECT_TRUE(shown[0]->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(shown[0]->findChild<QLabel*>(QStringLiteral("lblMessage"))->text(),
              QStringLiteral("正在下载货品资料,请稍候..."));
    EXPECT_TRUE(blankTitle(shown[0]));
    wait.reset();
    EXPECT_TRUE(visibleWaitWindows().empty());
}

TEST(QtPersonTest, PleaseWaitWindowShowsHowFarTheWorkIs)
{
    QtPerson person;
    auto wait = person.pleaseWait("正在上传数据,请稍候...");
    const auto shown = visibleWaitWindows();
    ASSERT_EQ(shown.size(), 1u);
    auto* progress = shown[0]->findChild<QLabel*>(QStringLiteral("lblProgress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible()) << "no progress before the work tells any";
    wait->progress("已上传 0 / 1200 张单据");
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->text(), QStringLiteral("已上传 0 / 1200 张单据")) << "the first step is shown at once";
    // The sleep makes the second step count as coming after a pause, while the third follows at
    // once to cover the step that comes close behind the last.
    QTest::qSleep(150);
    wait->progress("已上传 500 / 1200 张单据");
    EXPECT_EQ(progress->text(), QStringLiteral("已上传 500 / 1200 张单据")) << "a step after a pause is shown";
    wait->progress("已上传 1000 / 1200 张单据");
    EXPECT_EQ(progress->text(), QStringLiteral("已上传 1000 / 1200 张单据"))
        << "a step close behind the last is kept for the next paint, not dropped";
    EXPECT_EQ(shown[0]->size(), QSize(313, 53)) << "the message and its progress fit the window";
}

TEST(QtPersonTest, PleaseWaitWindowLeavesKeysTypedMeanwhileForLater)
{
    QLineEdit input;
    ASSERT_TRUE(test::showActive(input));
    QtPerson person;
    // The key is only queued here, not delivered. Showing the wait window must not dispatch it, so
    // the key reaches the input only at processEvents, after the indicator is gone.
    test::queueKeyPress(input, Qt::Key_6, QStringLiteral("6"));
    auto wait = person.pleaseWait("正在与服务器建立连接，请稍后...");
    EXPECT_EQ(input.text(), QString()) << "the key ran while the window was painted";
    wait.reset();
    QApplication::processEvents();
    EXPECT_EQ(input.text(), QStringLiteral("6")) << "the key is not lost";
}

}  // namespace
}  // namespace pos
