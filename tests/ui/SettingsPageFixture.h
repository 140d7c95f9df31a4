#pragma once
// What the settings page tests share: the application's font and style sheet on a parent
// that stands where the main window's home stack does, user-like picks in combo boxes,
// clicks on check boxes and slider drags, and the store's records back at their defaults.

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class FSlider;
class HomeArcModeFrm;
class HomePngModeFrm;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QWidget;

namespace settingspage {

// The general half's controls, found as a user sees them: by what they show and where.
struct RightParts
{
    QPushButton* upgrade = nullptr;
    QLineEdit* field = nullptr;
    QCheckBox* timerBox = nullptr;
    QCheckBox* autoRunBox = nullptr;
    QCheckBox* antiLostBox = nullptr;
    QComboBox* modeBox = nullptr;
    QComboBox* keyBox = nullptr;
    QComboBox* helpBox = nullptr;
    QComboBox* screenBox = nullptr; // the presentation screen's, in the row of that caption
    QList<QGroupBox*> groups;       // those shown, top to bottom
};
RightParts rightParts(QWidget* half);

// The effect half's controls.
struct LeftParts
{
    HomeArcModeFrm* picker = nullptr;
    HomePngModeFrm* preview = nullptr;
    QCheckBox* cursorBox = nullptr;
    QCheckBox* retentionBox = nullptr;
    FSlider* sizeSlider = nullptr;
    FSlider* speedSlider = nullptr;
    QLabel* caption = nullptr; // the picker's
};
LeftParts leftParts(QWidget* half);

// Registers the bundled font as the application font (as start-up does) and returns the
// style sheet ":/CSS/AppStyle.css".
QString applicationLook();

// A shown stack carrying the style sheet, as the main window's stack does, with page as
// its only page: of the home page's size (620 x 315) by default, of the page's own
// preferred size for an empty size.
QStackedWidget* showInHomeStack(QWidget* page, QSize size = QSize(620, 315));

// Opens the box's list and clicks the entry, as a user does (activated is emitted even
// for the current entry).
void pickEntry(QComboBox* box, int row);

// A left click on the box's indicator.
void clickBox(QCheckBox* box);

// Presses the slider's handle and drags it to the given x (widget coordinates).
void dragSlider(QSlider* slider, int toX);

// The settings store's effect, key-less records at the values a fresh installation has.
void resetStore();

// Saves the picture under <test home>/screenshots/<name>; true on success.
bool saveScreenshot(const QImage& image, const QString& name);

} // namespace settingspage
