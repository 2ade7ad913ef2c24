/*
 * Builds a small box with the program's icon, name, version and purpose, closed by one button. The
 * icon and the version are read from QApplication while the dialog is built, so the program must
 * have set both before.
 */
#include "dialogs/CAboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于 Quorvale"));

    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));

    auto* name = new QLabel(
        QStringLiteral("<b>Quorvale</b> %1 版").arg(QApplication::applicationVersion()), this);
    auto* purpose = new QLabel(
        QStringLiteral("小学生单位换算练习与测试：人民币、长度、面积、体积和重量。"), this);
    auto* copyright = new QLabel(QStringLiteral("版权所有 (C) 2026 Quorvale 开发组"), this);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(purpose);
    texts->addWidget(copyright);

    auto* top = new QHBoxLayout;
    // Keeps the icon level with the first line of text instead of centred beside all three.
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // The window takes exactly the size its contents need and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
