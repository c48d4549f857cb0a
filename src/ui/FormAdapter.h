// Owns the field model and tells the widgets, as Qt signals, what changed.
#pragma once

#include "form/FormModel.h"

#include <QObject>

namespace kvx {
class StatusReporter;
}

namespace kvx::ui {

// Private inheritance keeps the observer calls away from the adapter's users. The constructor
// registers the adapter with the model, and the destructor unregisters it.
class FormAdapter : public QObject, private FormObserver {
    Q_OBJECT
public:
    FormAdapter(StatusReporter& status, QObject* parent);
    ~FormAdapter() override;

    [[nodiscard]] FormModel& model() { return m_model; }
    [[nodiscard]] const FormModel& model() const { return m_model; }

signals:
    void fieldTextChanged(kvx::TextField field);
    void checkStateChanged(kvx::CheckBox box);
    void optionSelectionChanged(kvx::OptionButton option);

private:
    // Each model callback is re-emitted as the matching Qt signal, on whatever thread the model
    // calls it.
    void textChanged(TextField field) override { emit fieldTextChanged(field); }
    void checkChanged(CheckBox box) override { emit checkStateChanged(box); }
    void optionChanged(OptionButton option) override { emit optionSelectionChanged(option); }

    // Built from the status reporter given to the constructor, and owned by the adapter.
    FormModel m_model;
};

} // namespace kvx::ui
