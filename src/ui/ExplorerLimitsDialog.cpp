// The Explorer's colour and height limits dialog.
#include "ui/ExplorerLimitsDialog.h"

#include "text/NumberText.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvx::ui {
namespace {

// Adds a radio button to `group` with the LimitKind's value as its id, so checkedId() casts
// straight back to the kind. The button has no parent until the grid it joins is installed on the
// dialog.
QRadioButton* kindButton(QButtonGroup& group, LimitKind kind, const char* text, const char* name)
{
    auto* button = new QRadioButton(text);
    button->setObjectName(name);
    group.addButton(button, static_cast<int>(kind));
    return button;
}

} // namespace

// Fills all three fields from `limits` whatever its kind, so switching kinds shows the numbers
// already held. Validation waits until OK.
ExplorerLimitsDialog::ExplorerLimitsDialog(const ValueLimits& limits, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Limits");
    setObjectName("explorerLimitsDialog");
    m_kinds = new QButtonGroup(this);
    // The field is created without a parent; the grid reparents it once the dialog's layout takes
    // the grid.
    m_low = new QLineEdit(QString::fromStdString(numberText(limits.low)));
    m_low->setObjectName("limitLow");
    m_high = new QLineEdit(QString::fromStdString(numberText(limits.high)));
    m_high->setObjectName("limitHigh");
    m_percent = new QLineEdit(QString::fromStdString(numberText(limits.percent)));
    m_percent->setObjectName("limitPercent");
    m_message = new QLabel;
    m_message->setObjectName("limitMessage");

    auto* grid = new QGridLayout;
    grid->addWidget(
        kindButton(*m_kinds, LimitKind::None, "None: the values' own range", "limitNone"), 0, 0, 1, 4);
    grid->addWidget(kindButton(*m_kinds, LimitKind::Manual, "From", "limitManual"), 1, 0);
    grid->addWidget(m_low, 1, 1);
    grid->addWidget(new QLabel("to"), 1, 2);
    grid->addWidget(m_high, 1, 3);
    grid->addWidget(kindButton(*m_kinds, LimitKind::Symmetric, "Symmetric about 0: \u00b1the largest |value|",
                        "limitSymmetric"),
        2, 0, 1, 4);
    grid->addWidget(
        kindButton(*m_kinds, LimitKind::Percentile, "At the percentile", "limitPercentile"), 3, 0);
    grid->addWidget(m_percent, 3, 1);
    grid->addWidget(new QLabel("% of |value|"), 3, 2, 1, 2);
    // Checks the button whose id is `limits.kind`; the kind must be one of the four added above.
    m_kinds->button(static_cast<int>(limits.kind))->setChecked(true);

    auto* note = new QLabel("In the values shown: normalized, and in dB when transformed. "
                            "Values beyond are drawn at the limit.");
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // OK goes through the accept override, which reads the limits before it closes the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
}

Result<ValueLimits> ExplorerLimitsDialog::limits() const
{
    // The texts read as the batch tool reads its option, so that both
    // refuse the same limits with the same words.
    switch (static_cast<LimitKind>(m_kinds->checkedId())) {
    case LimitKind::Manual:
        // For example, low 1 and high 5 read as "1:5".
        return valueLimitsNamed((m_low->text() + ":" + m_high->text()).toStdString());
    case LimitKind::Symmetric:
        return valueLimitsNamed("symmetric");
    case LimitKind::Percentile:
        // Spaces around the number are dropped before the sign is added; for example, " 99 " reads
        // as "99%".
        return valueLimitsNamed((m_percent->text().trimmed() + "%").toStdString());
    // None, or no button checked at all, gives the default ValueLimits.
    case LimitKind::None:
        break;
    }
    return ValueLimits{};
}

// When the limits do not read, the dialog stays open and shows the reason in its message line.
// Otherwise chosen is emitted while the dialog is still open, and only then does it close.
void ExplorerLimitsDialog::accept()
{
    const Result<ValueLimits> read = limits();
    if (!read) {
        m_message->setText(QString::fromStdString(read.error()));
        return;
    }
    emit chosen(*read);
    QDialog::accept();
}

} // namespace kvx::ui
