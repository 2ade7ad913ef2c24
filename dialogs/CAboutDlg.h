#pragma once

#include <QDialog>

// "关于 Quorvale": the program's name, version and what it is for.
class CAboutDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
