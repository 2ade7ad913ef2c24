#pragma once

#include "drill/DrillKinds.h"

#include <QDialog>

#include <array>

struct AppSettings;
class QCheckBox;
class QComboBox;
class QPushButton;

// "口算题型": the number range of the mental-arithmetic cards and which of the thirteen
// kinds they hold. "确定" reports the choice, for its owner to store and save, before
// the dialog closes; "取消" and the close box report nothing.
class CDialogDrillKinds final : public QDialog
{
    Q_OBJECT

public:
    // Shows the settings' range and switches.
    explicit CDialogDrillKinds(const AppSettings& settings, QWidget* parent = nullptr);

    QComboBox* rangeBox() const { return m_range; }
    QCheckBox* kindBox(DrillKind kind) const { return m_kinds[static_cast<std::size_t>(kind)]; }
    QPushButton* okButton() const { return m_ok; }

Q_SIGNALS:
    // "确定": the range, and each kind's switch as the settings keep it (1 on, 0 off).
    void confirmed(int range, const std::array<int, kDrillKindCount>& switches);

private:
    void OnConfirm();
    void UpdateButtons();

    QComboBox* m_range = nullptr;
    std::array<QCheckBox*, kDrillKindCount> m_kinds{};
    QPushButton* m_ok = nullptr;
};
