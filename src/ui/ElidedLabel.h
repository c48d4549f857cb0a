// A one-line label that shows a text too long for it elided in the middle,
// with the whole text as its tooltip.
#pragma once

#include <QLabel>
#include <QString>

namespace kvx::ui {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    [[nodiscard]] const QString& fullText() const { return m_fullText; }

    // The text's width never widens the window; the label takes what its
    // layout gives it.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showElided();

    QString m_fullText;
};

} // namespace kvx::ui
