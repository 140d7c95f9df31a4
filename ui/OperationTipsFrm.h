#pragma once

#include <QDialog>
#include <QString>

struct OperationTipsFrmPrivate;

// The application's small modal message box: a rounded grey panel with a bold title, a
// wrapped message and up to two buttons side by side along its bottom edge. Frameless
// and on top; the style sheet (":/CSS/AppStyle.css") finds its parts by object name.
class OperationTipsFrm : public QDialog
{
    Q_OBJECT

public:
    explicit OperationTipsFrm(QWidget* parent = nullptr);
    ~OperationTipsFrm() override;

    // Shows title, text and the button texts and runs the dialog modally. mode 0: no
    // button; 1: the left one; 2: the right one; any other value: both. Returns 0 when
    // the left button (or Escape) ended it, 1 for the right button.
    int showTips(const QString& title, const QString& text, const QString& leftText, const QString& rightText,
                 int mode);
    // Which button ended the last showTips: 0 left, 1 right, -1 none (Escape). Tells a
    // click on the left button from a dismissal, which both give 0.
    int clickedButton() const;

private:
    OperationTipsFrmPrivate* d;
};
