// The small dialog of Find File Name for HDF5 and NumPy files.
#include "ui/ArrayChoiceDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvx::ui {
namespace {

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// The table gets one row per candidate array and three columns for name, shape and type; the
// current row's axis fields go into m_axes and any error text into m_problem.
ArrayChoiceDialog::ArrayChoiceDialog(const ArrayChoiceRequest& request, QWidget* parent)
    : QDialog(parent)
    , m_request(request)
    , m_table(new QTableWidget(static_cast<int>(request.candidates.size()), 3, this))
    , m_axes(new QGridLayout)
    , m_problem(new QLabel(this))
{
    setObjectName("arrayChoiceDialog");
    setWindowTitle("Choose the data");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(fromStd(request.fileName) + " holds:", this));

    m_table->setObjectName("arrays");
    m_table->setHorizontalHeaderLabels({"Name", "Shape", "Type"});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const ArrayCandidate& candidate = request.candidates[static_cast<std::size_t>(row)];
        // A candidate with an empty name is shown as "(the array)".
        const QString name = candidate.name.empty() ? QString("(the array)") : fromStd(candidate.name);
        m_table->setItem(row, 0, new QTableWidgetItem(name));
        m_table->setItem(row, 1, new QTableWidgetItem(fromStd(shapeText(candidate.info.shape))));
        m_table->setItem(row, 2, new QTableWidgetItem(fromStd(candidate.info.typeName)));
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table);

    auto* sliceLabel = new QLabel("Slice: \":\" keeps an axis (two are kept: i, then j), \"50:150\" keeps "
                                  "points 50 to 149 of it; a number picks one entry of the others. Counted "
                                  "from 0, from the end when negative",
        this);
    sliceLabel->setWordWrap(true);
    layout->addWidget(sliceLabel);
    layout->addLayout(m_axes);
    m_problem->setObjectName("problem");
    m_problem->setWordWrap(true);
    layout->addWidget(m_problem);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ArrayChoiceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ArrayChoiceDialog::reject);
    layout->addWidget(buttons);

    // Changing the current row rebuilds the axis fields for that array; row is -1 when no cell is
    // current.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) { showAxes(row); });
    m_table->selectRow(0);
    // Builds the first row's fields directly as well, so they exist whether or not selecting the
    // row emitted currentCellChanged; showAxes clears before building, so a second run still
    // leaves one set.
    showAxes(0);
    resize(520, 360);
}

// Replaces the axis fields with one label and one line edit per axis of the array in row,
// prefilled from firstSlice, so a slice typed for one array never carries over to another.
void ArrayChoiceDialog::showAxes(int row)
{
    if (row < 0) {
        return;
    }
    // The fields are deleted and the list cleared first, then the grid is emptied, deleting
    // whatever widget each remaining item still holds.
    for (QLineEdit* field : m_axisFields) {
        delete field;
    }
    m_axisFields.clear();
    while (QLayoutItem* item = m_axes->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const ArrayInfo& info = m_request.candidates[static_cast<std::size_t>(row)].info;
    const SliceSpec first = firstSlice(info);
    // One validator serves all fields of this row: an optional sign and up to 18 digits,
    // optionally followed by a colon and another such number, so ":", "50:150", "-1" and an empty
    // field all pass while typing.
    const auto* validator
        = new QRegularExpressionValidator(QRegularExpression(R"(-?\d{0,18}(:-?\d{0,18})?)"), this);
    for (std::size_t axis = 0; axis < info.shape.size(); ++axis) {
        const int column = static_cast<int>(axis);
        // A label such as "axis 1 (300)" gives the axis number and its length; labels fill grid
        // row 0 and fields row 1, one column per axis.
        auto* label = new QLabel(QString("axis %1 (%2)").arg(axis).arg(info.shape[axis]), this);
        auto* field = new QLineEdit(fromStd(sliceEntryText(first[axis])), this);
        field->setObjectName(QString("axis%1").arg(axis));
        field->setValidator(validator);
        m_axes->addWidget(label, 0, column);
        m_axes->addWidget(field, 1, column);
        m_axisFields.push_back(field);
    }
    m_problem->clear();
}

// Joins the fields into a bracketed list for parseSlice, with a blank field counted as ":"; fields
// "", "5" and "" give "[:,5,:]".
Result<SliceSpec> ArrayChoiceDialog::typedSlice() const
{
    QString text = "[";
    for (const QLineEdit* field : m_axisFields) {
        const QString typed = field->text().trimmed();
        // The comma goes before each entry but the first, detected by the text being longer than
        // the lone opening bracket.
        text += (text.size() > 1 ? "," : "") + (typed.isEmpty() ? QString(":") : typed);
    }
    Result<SliceSpec> slice = parseSlice((text + "]").toStdString());
    // An array of two axes kept whole needs no slice.
    if (slice && slice->size() == 2 && (*slice)[0].whole() && (*slice)[1].whole()) {
        slice->clear();
    }
    return slice;
}

ArrayChoice ArrayChoiceDialog::choice() const
{
    ArrayChoice chosen;
    // currentRow is -1 when nothing is current; it is clamped to the first candidate.
    chosen.candidate = static_cast<std::size_t>(std::max(0, m_table->currentRow()));
    // A slice that fails to parse becomes an empty SliceSpec here.
    chosen.slice = typedSlice().value_or(SliceSpec());
    return chosen;
}

// Closes the dialog only when the typed slice parses and resolvePlane accepts it for the chosen
// array's shape; otherwise the error shows under the fields and the dialog stays open.
void ArrayChoiceDialog::accept()
{
    const Result<SliceSpec> slice = typedSlice();
    if (!slice) {
        m_problem->setText(fromStd(slice.error()));
        return;
    }
    const ArrayChoice chosen = choice();
    const ArrayInfo& info = m_request.candidates[chosen.candidate].info;
    // An empty slice, meaning two axes kept whole, is passed as no slice at all.
    const Result<ArrayPlane> plane
        = resolvePlane(chosen.slice.empty() ? std::nullopt : std::optional<SliceSpec>(chosen.slice),
            info.shape, "the array");
    if (!plane) {
        m_problem->setText(fromStd(plane.error()));
        return;
    }
    QDialog::accept();
}

// Runs the dialog modally; the choice is read after exec returns, while the dialog object still
// exists.
std::optional<ArrayChoice> ArrayChoiceDialog::ask(const ArrayChoiceRequest& request, QWidget* parent)
{
    ArrayChoiceDialog dialog(request, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.choice();
}

} // namespace kvx::ui
