// Frameless dialog and prompt: which buttons and labels the flags give, how
// each closes it, plain text, dragging, staying on screen, and how a
// non-modal dialog leaves its parent when first shown.
#include "ToolkitTestSupport.h"

#include "Prompt.h"
#include "QZPushButton.h"

#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

namespace
{

class PromptTest : public ::testing::Test
{
protected:
    void SetUp() override { m_main->move(100, 80); }

    ToolkitTest::DefaultParentWindow m_main;
};

TEST_F(PromptTest, FlagsChooseTheButtonsAndTheirLabels)
{
    const struct
    {
        int flags;
        const char* yes; // null: hidden
        const char* no;
    } cases[] = {{0, nullptr, nullptr},
                 {Prompt::Yes, "Yes", nullptr},
                 {Prompt::Yes | Prompt::No, "Yes", "No"},
                 {Prompt::Ok, "Ok", nullptr},
                 {Prompt::Ok | Prompt::Cancel, "Ok", "Cancel"},
                 {Prompt::Yes | Prompt::Ok, "Ok", nullptr},
                 {Prompt::No | Prompt::Cancel, nullptr, "Cancel"},
                 {Prompt::Cancel, nullptr, "Cancel"}};
    for (const auto& c : cases)
    {
        Prompt prompt(QStringLiteral("Question?"), c.flags);
        ASSERT_NE(prompt.yesButton(), nullptr);
        ASSERT_NE(prompt.noButton(), nullptr);
        EXPECT_EQ(!prompt.yesButton()->isHidden(), c.yes != nullptr) << c.flags;
        EXPECT_EQ(!prompt.noButton()->isHidden(), c.no != nullptr) << c.flags;
        if (c.yes)
        {
            EXPECT_EQ(prompt.yesButton()->text(), QString::fromLatin1(c.yes)) << c.flags;
        }
        if (c.no)
        {
            EXPECT_EQ(prompt.noButton()->text(), QString::fromLatin1(c.no)) << c.flags;
        }
        EXPECT_EQ(prompt.parentWidget(), m_main.get());
        EXPECT_EQ(prompt.windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint), Qt::Dialog | Qt::FramelessWindowHint);
        EXPECT_TRUE(prompt.testAttribute(Qt::WA_TranslucentBackground));
    }
}

TEST_F(PromptTest, ButtonsAndEscapeGiveTheResult)
{
    const struct
    {
        int flags;
        const char* action; // "yes", "no" or "escape"
        int result;
    } cases[] = {{Prompt::Yes | Prompt::No, "yes", QDialog::Accepted},
                 {Prompt::Yes | Prompt::No, "no", QDialog::Rejected},
                 {Prompt::Ok | Prompt::Cancel, "yes", QDialog::Accepted},
                 {Prompt::Ok | Prompt::Cancel, "no", QDialog::Rejected},
                 {Prompt::Ok, "escape", QDialog::Rejected},
                 {0, "escape", QDialog::Rejected}};
    for (const auto& c : cases)
    {
        Prompt prompt(QStringLiteral("Sure?"), c.flags);
        const std::string action = c.action;
        ToolkitTest::AnswerNextModal([&prompt, action](QWidget* modal) {
            EXPECT_EQ(modal, &prompt);
            if (action == "yes")
                QTest::mouseClick(prompt.yesButton(), Qt::LeftButton);
            else if (action == "no")
                QTest::mouseClick(prompt.noButton(), Qt::LeftButton);
            else
                QTest::keyClick(modal, Qt::Key_Escape);
        });
        EXPECT_EQ(prompt.exec(), c.result) << c.flags << " " << c.action;
    }
}

TEST_F(PromptTest, OutsideTextIsShownAsPlainText)
{
    const QString text = QStringLiteral("<b>Disk</b> <a href=\"http://x\">full</a> &amp; more");
    Prompt prompt(text, Prompt::Ok);
    ASSERT_NE(prompt.textLabel(), nullptr);
    EXPECT_EQ(prompt.textLabel()->text(), text);
    EXPECT_EQ(prompt.textLabel()->textFormat(), Qt::PlainText);
    // Presses on the text and the frame reach the dialog (to drag it).
    EXPECT_TRUE(prompt.textLabel()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QFrame* frame = prompt.findChild<QFrame*>("frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(PromptTest, OnlyTheLeftButtonDrags)
{
    Prompt prompt(QStringLiteral("Drag me"), Prompt::Ok);
    prompt.setWindowModality(Qt::NonModal);
    prompt.setModal(true); // stays parented: no detaching in this test
    prompt.show();
    QApplication::processEvents();
    const QPoint start = prompt.pos();

    QTest::mousePress(&prompt, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_FALSE(prompt.isDragging());
    QMouseEvent rightMove(QEvent::MouseMove, QPointF(60, 60), prompt.mapToGlobal(QPoint(60, 60)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&prompt, &rightMove);
    EXPECT_EQ(prompt.pos(), start);
    QTest::mouseRelease(&prompt, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));

    QTest::mousePress(&prompt, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(prompt.isDragging());
    const QPoint globalPress = prompt.mapToGlobal(QPoint(20, 20));
    QMouseEvent leftMove(QEvent::MouseMove, QPointF(20, 20), globalPress + QPoint(30, 15), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&prompt, &leftMove);
    EXPECT_EQ(prompt.pos(), start + QPoint(30, 15));
    QTest::mouseRelease(&prompt, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_FALSE(prompt.isDragging());
}

TEST_F(PromptTest, ReleaseAfterDraggingOffTheScreenBringsItBack)
{
    Prompt prompt(QStringLiteral("Off screen"), Prompt::Ok);
    prompt.setModal(true);
    prompt.show();
    QApplication::processEvents();
    const QRect available = prompt.screen()->availableGeometry();
    prompt.move(available.right() + 400, available.bottom() + 400);
    QTest::mouseRelease(&prompt, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    const QRect frame = prompt.frameGeometry();
    EXPECT_EQ(frame.left(), available.left() + available.width() - 50);
    EXPECT_EQ(frame.top(), available.top() + available.height() - 50);
}

// A dialog that counts how it was shown.
class CountingDialog : public QFramelessDialog
{
public:
    explicit CountingDialog(QWidget* parent) : QFramelessDialog(parent) { resize(300, 200); }
    int shows = 0;
    int resizes = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        ++shows;
        QFramelessDialog::showEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        ++resizes;
        QFramelessDialog::resizeEvent(event);
    }
};

TEST_F(PromptTest, NonModalDialogIsCentredThenLeavesItsParent)
{
    m_main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
    CountingDialog dialog(nullptr);
    EXPECT_EQ(dialog.parentWidget(), m_main.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    EXPECT_TRUE(dialog.isWindow());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_GE(dialog.shows, 1);
    EXPECT_LE(dialog.shows, 2);
    // Centred over the main window as QDialog::adjustPosition places it: it
    // sets aside up to 10 by 40 pixels for the window frame it expects.
    const QPoint centre = m_main->frameGeometry().center();
    const QPoint offset = dialog.frameGeometry().center() - centre;
    EXPECT_TRUE(offset.x() >= -12 && offset.x() <= 2 && offset.y() >= -42 && offset.y() <= 2)
        << "dialog " << dialog.frameGeometry().center().x() << "," << dialog.frameGeometry().center().y() << " main "
        << centre.x() << "," << centre.y();
    // Later resizes find no parent and keep the dialog where it is.
    const QPoint placed = dialog.pos();
    dialog.resize(320, 220);
    QApplication::processEvents();
    EXPECT_EQ(dialog.pos(), placed);
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PromptTest, ModalDialogStaysParented)
{
    m_main->show();
    Prompt prompt(QStringLiteral("Modal"), Prompt::Ok);
    ToolkitTest::AnswerNextModal([&prompt](QWidget*) {
        EXPECT_NE(prompt.parentWidget(), nullptr);
        prompt.reject();
    });
    prompt.exec();
    EXPECT_NE(prompt.parentWidget(), nullptr);
}

} // namespace

TOOLKIT_TEST_MAIN()
