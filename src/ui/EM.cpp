// The main window: frames and controls bound to the field model.
#include "ui/EM.h"

#include "commands/FormCommands.h"
#include "overview/RunOverview.h"
#include "ui/AppFont.h"
#include "ui/ElidedLabel.h"
#include "ui/FigureImageCommands.h"
#include "ui/FormAdapter.h"
#include "ui/FrameBox.h"
#include "ui/Icons.h"
#include "ui/MainWindowLayout.h"
#include "ui/QtFigureWindows.h"
#include "ui/QtFileChooser.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

namespace kvx::ui {
namespace {

std::string toStd(const QString& text)
{
    return text.toStdString();
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Builds the widgets, then the menus, then binds them to the model, runs startUp on the model and
// finally copies every model value into the widgets. bindModel needs the controls buildControls
// made, and syncAll comes last so that the values startUp sets are shown.
EM::EM(QWidget* parent)
    : QMainWindow(parent)
    , m_figures(std::make_unique<QtFigureWindows>())
    , m_chooser(std::make_unique<QtFileChooser>(this))
{
    setObjectName("EM");
    setWindowTitle("Kovane Win");
    setWindowIcon(programIcon());
    // The adapter is a child of the window, so Qt deletes it with the window; form() reaches the
    // model through it.
    m_adapter = new FormAdapter(m_status, this);

    auto* statusLabel = new ElidedLabel(this);
    statusLabel->setObjectName("statusLine");
    statusBar()->addWidget(statusLabel, 1);
    statusBar()->setSizeGripEnabled(false);
    // The status line writes into this label, which takes all of the status bar's stretch.
    m_status.attach(statusLabel);

    // The lambdas read m_chooser when a figure's save command runs, so a chooser given later
    // through setFileChooser is the one used.
    m_figures->setImageCommands(
        [this](FigureWindowWidget& window) { saveFigureImage(window, *m_chooser, m_status); },
        [this](FigureWindowWidget& window) { copyFigureImage(window, m_status); });

    buildClientArea();
    buildMenus();
    bindModel();
    startUp(form());
    syncAll();
    // The form is laid out in twips; the window keeps its size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

EM::~EM() = default;

// Replaces the chooser for later commands; the Explorer and figure-save lambdas dereference
// m_chooser on each use, so they pick up the new one.
void EM::setFileChooser(std::unique_ptr<FileChooser> chooser)
{
    m_chooser = std::move(chooser);
}

FormModel& EM::form()
{
    return m_adapter->model();
}

void EM::buildClientArea()
{
    auto* client = new QWidget(this);
    client->setObjectName("clientArea");
    // Twips divided by twips per pixel give the client area's fixed size in pixels.
    client->setFixedSize(kClientWidthTwips / kTwipsPerPixel, kClientHeightTwips / kTwipsPerPixel);
    client->setAutoFillBackground(true);
    setCentralWidget(client);
    // Toolbar, then frames, then controls: the controls are parented to frames looked up in
    // m_frames, so the frames must exist first.
    buildToolbar(client);
    buildFrames(client);
    buildControls(client);
}

void EM::buildFrames(QWidget* client)
{
    for (const FrameSpec& spec : frameSpecs()) {
        // A spec without its own caption colour uses the palette's window-text colour.
        const QColor colour = spec.captionColour.value_or(palette().color(QPalette::WindowText));
        auto* frame = new FrameBox(fromStd(std::string(spec.caption)), colour, client);
        frame->setObjectName(spec.name);
        frame->setGeometry(toPixels(spec.twips));
        m_frames[spec.id] = frame;
    }
    // Frame2 also draws one horizontal line, its ends and height converted from twips like the
    // other geometry.
    m_frames[FrameId::Frame2]->addLine(QLine(kFrame2LineFromX / kTwipsPerPixel, kFrame2LineY / kTwipsPerPixel,
        kFrame2LineToX / kTwipsPerPixel, kFrame2LineY / kTwipsPerPixel));

    // Mouse activity over Frame8 and Frame1 runs the model rule for that frame on each event
    // FrameBox reports.
    connect(m_frames[FrameId::Frame8], &FrameBox::mouseActivity, this,
        [this] { dimensionFrameMouseRule(form()); });
    connect(
        m_frames[FrameId::Frame1], &FrameBox::mouseActivity, this, [this] { drawingFrameMouseRule(form()); });
}

// Creates each text field, check box, option, heading and button from its spec table and stores it
// in the slot indexOf gives, so binding and syncing later find each control by its enum value.
void EM::buildControls(QWidget* client)
{
    for (const TextFieldSpec& spec : textFieldSpecs()) {
        FrameBox* frame = m_frames.at(spec.frame);
        auto* label = new QLabel(fromStd(std::string(controlCaption(spec.field))), frame);
        label->setGeometry(toPixels(spec.labelTwips));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = new QLineEdit(frame);
        edit->setObjectName(fromStd(std::string(controlName(spec.field))));
        edit->setGeometry(toPixels(spec.twips));
        edit->setFont(gothicFont(spec.fontSize));
        edit->setTextMargins(1, 0, 1, 0);
        // The window filters this field's events so the menu shortcuts win over the field's own
        // keys; see eventFilter.
        edit->installEventFilter(this);
        m_fields[indexOf(spec.field)] = edit;
    }
    for (const CheckBoxSpec& spec : checkBoxSpecs()) {
        auto* box = new QCheckBox(fromStd(std::string(controlCaption(spec.box))), m_frames.at(spec.frame));
        box->setObjectName(fromStd(std::string(controlName(spec.box))));
        box->setGeometry(toPixels(spec.twips));
        m_checkBoxes[indexOf(spec.box)] = box;
    }
    for (const OptionSpec& spec : optionSpecs()) {
        FrameBox* frame = m_frames.at(spec.frame);
        auto* option = new QRadioButton(fromStd(std::string(controlCaption(spec.option))), frame);
        option->setObjectName(fromStd(std::string(controlName(spec.option))));
        option->setGeometry(toPixels(spec.twips));
        // The model keeps each frame's one selection, and a frame may have none.
        option->setAutoExclusive(false);
        frame->keepMouseFromFrame(option);
        m_options[indexOf(spec.option)] = option;
    }
    for (const HeadingSpec& spec : headingSpecs()) {
        auto* heading = new QLabel(spec.caption, m_frames.at(spec.frame));
        heading->setGeometry(toPixels(spec.twips));
        QPalette colours = heading->palette();
        colours.setColor(QPalette::WindowText, spec.colour);
        heading->setPalette(colours);
    }
    for (const ButtonSpec& spec : buttonSpecs()) {
        // A button spec without a frame places the button directly on the client area.
        QWidget* parent = spec.frame ? static_cast<QWidget*>(m_frames.at(*spec.frame)) : client;
        auto* button = new QPushButton(spec.caption, parent);
        button->setObjectName(spec.name);
        button->setGeometry(toPixels(spec.twips));
        m_buttons[spec.name] = button;
    }
    // at throws std::out_of_range if the button specs lack one of these names; these buttons run
    // through runGuarded just like menu items.
    connect(m_buttons.at("cmdFindFileName"), &QPushButton::clicked, this,
        [this] { runGuarded(Command::FindFileNameKeepExt); });
    connect(m_buttons.at("cmdMakeFile"), &QPushButton::clicked, this,
        [this] { runGuarded(Command::MakeFileNames); });
    connect(m_buttons.at("cmdOverview"), &QPushButton::clicked, this,
        [this] { runGuarded(Command::OverviewWithOutput); });
}

// Widget-to-model links use textEdited and clicked, which Qt emits only for user actions and not
// for setText or setChecked, so the model-to-widget links below do not feed back into the model.
void EM::bindModel()
{
    for (TextField field : kAllTextFields) {
        connect(m_fields[indexOf(field)], &QLineEdit::textEdited, this,
            [this, field](const QString& text) { form().setText(field, toStd(text)); });
    }
    for (CheckBox box : kAllCheckBoxes) {
        connect(m_checkBoxes[indexOf(box)], &QCheckBox::clicked, this,
            [this, box](bool checked) { form().setChecked(box, checked); });
    }
    for (OptionButton option : kAllOptionButtons) {
        QRadioButton* button = m_options[indexOf(option)];
        connect(button, &QRadioButton::clicked, this, [this, option, button] {
            form().select(option);
            // A click on the selected option leaves it selected.
            button->setChecked(form().isSelected(option));
        });
    }

    // Compares before setting: when the change came from typing in this field the text already
    // matches, and setText would move the cursor to the end.
    connect(m_adapter, &FormAdapter::fieldTextChanged, this, [this](TextField field) {
        QLineEdit* edit = m_fields[indexOf(field)];
        const QString text = fromStd(form().text(field));
        if (edit->text() != text) {
            edit->setText(text);
        }
    });
    connect(m_adapter, &FormAdapter::checkStateChanged, this,
        [this](CheckBox box) { m_checkBoxes[indexOf(box)]->setChecked(form().isChecked(box)); });
    connect(m_adapter, &FormAdapter::optionSelectionChanged, this,
        [this](OptionButton option) { m_options[indexOf(option)]->setChecked(form().isSelected(option)); });
}

// Pushes every model value into its widget, overwriting whatever the widgets held.
void EM::syncAll()
{
    for (TextField field : kAllTextFields) {
        m_fields[indexOf(field)]->setText(fromStd(form().text(field)));
    }
    for (CheckBox box : kAllCheckBoxes) {
        m_checkBoxes[indexOf(box)]->setChecked(form().isChecked(box));
    }
    for (OptionButton option : kAllOptionButtons) {
        m_options[indexOf(option)]->setChecked(form().isSelected(option));
    }
}

// Accepting lets the window close; exitRequested leaves ending the program to the receiver, the
// same signal the Exit command sends.
void EM::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit exitRequested();
}

bool EM::eventFilter(QObject* watched, QEvent* event)
{
    // Text fields would take Ctrl+X as Cut; the window's shortcuts come first.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        // Only an enabled action bound to the same key takes it; otherwise the field keeps its
        // usual handling.
        for (const QAction* action : m_shortcutActions) {
            if (action->isEnabled() && action->shortcut() == pressed) {
                // Ignoring the override and returning true keeps the field from claiming the key,
                // so Qt's shortcut handling triggers the action instead.
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kvx::ui
