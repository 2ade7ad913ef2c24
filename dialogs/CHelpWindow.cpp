/*
 * Shows the built-in help pages in a browser beside a list of them. The list is made from the
 * links on the contents page, so that page has to be loaded first. Selection runs both ways:
 * choosing a row loads its page, and a page reached by a link, the history or the toolbar comes
 * back through OnSourceChanged to mark its row. The list's signals are blocked during that second
 * step, which keeps the two from calling each other.
 */
#include "dialogs/CHelpWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QListWidget>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Rows stand for whole pages, so addresses are compared without the part after "#".
QUrl WithoutFragment(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveFragment);
}
} // namespace

QUrl CHelpWindow::ContentsPage()
{
    return QUrl(QStringLiteral("qrc:/help/index.html"));
}

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Closing destroys the window, so a plain pointer to it must not be used afterwards and the
    // next opening needs a new object.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quorvale 使用说明"));
    resize(880, 640);

    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->setMovable(false);
    m_back =
        toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("后退"));
    m_back->setShortcut(QKeySequence::Back);
    m_forward =
        toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("前进"));
    m_forward->setShortcut(QKeySequence::Forward);
    QAction* home =
        toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("目录"));
    home->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    // A plain QWidget does not close on Escape as a QDialog does. This action has no button, so it
    // is added to the window itself for its shortcut to work.
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(close);

    m_contents = new QListWidget;
    // The list reads like the pages beside it: the same clear face, a size pupils can read.
    QFont listFont = m_contents->font();
    listFont.setFamilies(
        {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    listFont.setPixelSize(15);
    m_contents->setFont(listFont);
    m_contents->setSpacing(2);
    m_browser = new QTextBrowser;
    m_browser->setOpenExternalLinks(false);
    auto* splitter = new QSplitter;
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    // Extra width goes to the page, not the list; the starting sizes add up to the window's 880.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 660});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);

    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, [this] { m_browser->setSource(ContentsPage()); });
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &CHelpWindow::OnSourceChanged);
    connect(m_contents, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item != nullptr)
            m_browser->setSource(item->data(Qt::UserRole).toUrl());
    });
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    // The order matters: BuildContents reads the title and links of the loaded document, and the
    // last call marks the first row, because the list was still empty when setSource reported the
    // page.
    m_browser->setSource(ContentsPage());
    BuildContents();
    OnSourceChanged(m_browser->source());
}

void CHelpWindow::BuildContents()
{
    // The list follows the contents page: its own title first, then every page it links
    // to, in its order and with its wording.
    const QSignalBlocker blocker(m_contents);
    auto addEntry = [this](const QString& title, const QUrl& page) {
        auto* item = new QListWidgetItem(title, m_contents);
        item->setData(Qt::UserRole, page);
    };
    addEntry(m_browser->documentTitle(), ContentsPage());
    QList<QUrl> listed{ContentsPage()};
    for (QTextBlock block = m_browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString href = fragment.charFormat().anchorHref();
            if (href.isEmpty())
                continue;
            // Resolved against the contents page and cut at "#", a.html#one and a.html#two both
            // become qrc:/help/a.html, so the second adds no row. A link that formatting splits
            // into several fragments is also listed once, named by the first of them.
            const QUrl page = WithoutFragment(ContentsPage().resolved(QUrl(href)));
            if (listed.contains(page))
                continue;
            listed << page;
            addEntry(fragment.text().trimmed(), page);
        }
    }
}

// Marks the row of the page now shown; moving to another section of the same page keeps the same
// row. A page that is not in the list leaves no row highlighted.
void CHelpWindow::OnSourceChanged(const QUrl& source)
{
    // Following the page must not navigate again.
    const QSignalBlocker blocker(m_contents);
    const QUrl page = WithoutFragment(source);
    for (int row = 0; row < m_contents->count(); ++row) {
        if (m_contents->item(row)->data(Qt::UserRole).toUrl() == page) {
            m_contents->setCurrentRow(row);
            return;
        }
    }
    m_contents->clearSelection();
}

// A window already open keeps its page and place and is only brought forward. Otherwise it starts
// from the contents page and is sized and moved before show(), so it does not appear in one place
// and jump to another.
void CHelpWindow::ShowContents()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    m_browser->setSource(ContentsPage());
    CentreOnParent();
    show();
    raise();
    activateWindow();
}

void CHelpWindow::CentreOnParent()
{
    // The parent may itself be a child widget, so its top-level window is the one measured.
    // Without a visible owner, the size and position are left as they are.
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner == nullptr || !owner->isVisible())
        return;
    // On a small screen the window is made to fit the screen's free area, its title bar
    // on the screen, a little room left for the window manager's frame.
    if (const QScreen* screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        // A free area of 1024 by 600 leaves room for 1008 by 552, so a window of 880 by 640 keeps
        // its width and is cut to 552 high.
        const QSize room = area.size() - QSize(16, 48);
        if (width() > room.width() || height() > room.height())
            resize(size().boundedTo(room));
        QRect frame(QPoint(0, 0), size());
        // The left edge is then held inside the area: with columns 0 to 1023 free and a width of
        // 880, it stays between 0 and 143.
        frame.moveCenter(owner->frameGeometry().center());
        // move() places the outer frame: its title bar starts where the area does.
        frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width())));
        frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - room.height())));
        move(frame.topLeft());
        return;
    }
    // With no screen to measure there is nothing to fit to, so the window keeps its size and is
    // centred on the owner.
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(owner->frameGeometry().center());
    move(frame.topLeft());
}
