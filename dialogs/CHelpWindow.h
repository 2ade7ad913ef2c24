#pragma once

#include <QUrl>
#include <QWidget>

class QAction;
class QListWidget;
class QTextBrowser;

// The program's own help window, for a desktop without a viewer for CHM files: the
// pages of help.chm, built into the program, with a contents list beside the page and
// back, forward and contents buttons as a help viewer has.
class CHelpWindow final : public QWidget
{
    Q_OBJECT

public:
    // The page the window opens on; it lists every other page.
    static QUrl ContentsPage();

    explicit CHelpWindow(QWidget* parent = nullptr);

    // Shows the window on the contents page; a window already on screen is raised where
    // it stands, on the page it shows.
    void ShowContents();

    QTextBrowser* browser() const { return m_browser; }
    QListWidget* contents() const { return m_contents; }

private:
    void BuildContents();
    void OnSourceChanged(const QUrl& source);
    void CentreOnParent();

    QTextBrowser* m_browser = nullptr;
    QListWidget* m_contents = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
};
