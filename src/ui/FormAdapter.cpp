// Owns the field model and tells the widgets, as Qt signals, what changed.
#include "ui/FormAdapter.h"

namespace kvx::ui {

FormAdapter::FormAdapter(StatusReporter& status, QObject* parent)
    : QObject(parent)
    , m_model(status)
{
    m_model.setObserver(this);
}

FormAdapter::~FormAdapter()
{
    m_model.setObserver(nullptr);
}

} // namespace kvx::ui
