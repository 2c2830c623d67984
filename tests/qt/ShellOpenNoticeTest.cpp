// SPDX-License-Identifier: MIT
// The desktop's notice that it could not open a document, as the program's windows see it.

#include "platform/qt/ShellOpenNotice.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Shows ShellOpenNotice for failed opens and checks what each notice displays and which one a
// later failure gets. With an owner, a notice is kept as its child after closing and used again;
// without one, closing deletes it. The tests call Show directly and compare the returned pointers,
// and they deliver pending deletions by hand because no event loop runs between their steps. This
// path has spaces, Cyrillic letters and a number sign, so titles and texts are checked with such
// names.
const QString document
    = QStringLiteral("/home/user/Qorvane/Приказ министра финансов РК ОТ 15_06_2010 № 281.doc");

// Each test gets a fresh owner, and notices parented to it are destroyed along with it.
class ShellOpenNoticeTest : public testing::Test
{
protected:
    void SetUp() override { owner.show(); }

    // Hidden notices are children too, so the count includes closed ones.
    QList<ShellOpenNotice *> notices() const
    {
        return owner.findChildren<ShellOpenNotice *>(Qt::FindDirectChildrenOnly);
    }

    QWidget owner;
};

} // namespace

TEST_F(ShellOpenNoticeTest, ShowsOverItsOwnerWithoutBlockingAndNamesTheDocument)
{
    // Show has to return while the notice is still up, or the visibility check below could not
    // hold.
    const ShellOpenNotice *notice = ShellOpenNotice::Show(&owner, document, QString());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->parentWidget(), &owner);
    EXPECT_TRUE(notice->isWindow());
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->windowModality(), Qt::NonModal);
    EXPECT_EQ(notice->windowTitle(),
        QStringLiteral("Приказ министра финансов РК ОТ 15_06_2010 № 281.doc"));
    // Only the start and the end of the text are fixed here; what stands between them is left
    // open.
    EXPECT_TRUE(notice->text().startsWith(u"No application is set up to open "))
        << notice->text().toStdString();
    EXPECT_TRUE(notice->text().endsWith(u"The document was saved as " + document))
        << notice->text().toStdString();
    ASSERT_NE(notice->ShowInFolderButton(), nullptr);
    EXPECT_EQ(notice->ShowInFolderButton()->text(), QStringLiteral("&Show in Folder"));
    // Pressing Enter must not open the folder.
    EXPECT_NE(notice->defaultButton(), notice->ShowInFolderButton());
}

TEST_F(ShellOpenNoticeTest, AnotherFailureForTheSameDocumentRaisesTheNoticeAlreadyUp)
{
    const ShellOpenNotice *first = ShellOpenNotice::Show(&owner, document, QString());
    EXPECT_EQ(ShellOpenNotice::Show(&owner, document, QString()), first);
    // The count shows that the second call did not leave an extra notice behind.
    EXPECT_EQ(notices().size(), 1);
    const QString other = QStringLiteral("/home/user/Qorvane/other.doc");
    const ShellOpenNotice *second = ShellOpenNotice::Show(&owner, other, QString());
    EXPECT_NE(second, first);
    EXPECT_EQ(second->FileName(), other);
    EXPECT_EQ(notices().size(), 2);
}

TEST_F(ShellOpenNoticeTest, AFailedApplicationIsNamedWithTheReason)
{
    // A reason that is not empty selects the other wording, in which the reason follows the colon.
    const ShellOpenNotice *notice = ShellOpenNotice::Show(
        &owner, document, QStringLiteral("Failed to execute child process “soffice”"));
    EXPECT_TRUE(notice->text().contains(u" files could not be started: Failed to execute child "
                                        u"process “soffice”\n\nThe document was saved as "))
        << notice->text().toStdString();
}

// A closed notice stays hidden with its owner, and the next failure, for any document, shows
// it again with that document's title, text and folder; notices still up are left alone.
TEST_F(ShellOpenNoticeTest, AClosedNoticeIsShownAgainForTheNextDocument)
{
    const QString other = QStringLiteral("/home/user/Qorvane/other.doc");
    const QString third = QStringLiteral("/tmp/Qorvane/third.doc");
    ShellOpenNotice *first = ShellOpenNotice::Show(&owner, document, QString());
    ShellOpenNotice *second = ShellOpenNotice::Show(&owner, other, QString());
    // Becomes null if the notice is deleted, so the check below never touches a dangling pointer.
    const QPointer<ShellOpenNotice> guard(first);
    // Kept to show later that the same native window comes back.
    const WId window = first->winId();
    ASSERT_NE(first->defaultButton(), nullptr);
    first->defaultButton()->click();
    // Carries out any deletion the click may have requested; without this the guard would prove
    // nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(guard.isNull());
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());

    // A notice still up for the same document comes before a closed one that could be reused.
    EXPECT_EQ(ShellOpenNotice::Show(&owner, other, QString()), second);
    EXPECT_EQ(ShellOpenNotice::Show(&owner, third, QStringLiteral("no such program")), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->winId(), window) << "a new window for the notice";
    EXPECT_EQ(first->FileName(), third);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("third.doc"));
    // A second owner has no notice to reuse, so its new one gives the text that the reused notice
    // must match, with nothing left from the earlier document.
    QWidget elsewhere;
    const ShellOpenNotice *fresh
        = ShellOpenNotice::Show(&elsewhere, third, QStringLiteral("no such program"));
    EXPECT_NE(fresh, first);
    EXPECT_EQ(first->text(), fresh->text());
    EXPECT_EQ(second->FileName(), other);
    // Still two: the third document took over the closed notice, and the fresh one belongs to
    // another owner.
    EXPECT_EQ(notices().size(), 2);
}

TEST_F(ShellOpenNoticeTest, ANoticeWithoutAnOwnerIsDeletedOnceClosed)
{
    ShellOpenNotice *notice = ShellOpenNotice::Show(nullptr, document, QString());
    const QPointer<ShellOpenNotice> guard(notice);
    // No parent will ever delete this notice, so closing it has to. The deletion is deferred and
    // takes place in the next line.
    notice->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}
