/*
 * Builds the heading row of a table: two labels that share one small, bold, coloured style. The
 * constructor only styles them. They get their words in setValues, which createAndGetCell calls
 * whenever it hands out row 0.
 */
#include "workout/StartPreviewTitleCellView.h"

#include "ui_StartPreviewTitleCellView.h"

#include "platform/foundation/Bundle.h"

void StartPreviewTitleCellView::takeOutlets(Ui::StartPreviewTitleCellView& form) {
    m_ctrlLblExercise = form.m_ctrlLblExercise;
    m_ctrlLblTarget = form.m_ctrlLblTarget;
}

StartPreviewTitleCellView::StartPreviewTitleCellView(QWidget* parent) : TableViewCell(parent) {
    // Has to come before the styling loop, which dereferences both labels.
    m_form.load(this, [this](auto& form) { takeOutlets(form); });
    setReuseIdentifier(QStringLiteral("StartPreviewTitleCellView"));
    // The content's own colour; the table paints it behind the cell.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(238, 243, 250));
    setPalette(palette);
    for (QLabel* label : {m_ctrlLblExercise, m_ctrlLblTarget}) {
        QFont font = label->font();
        font.setPixelSize(14);
        font.setBold(true);
        // Only the drawing is in capitals; text() still returns the words as translated.
        font.setCapitalization(QFont::AllUppercase);
        // 100 would leave the spacing as it is.
        font.setLetterSpacing(QFont::PercentageSpacing, 104);
        label->setFont(font);
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, QColor(51, 107, 188));
        label->setPalette(text);
    }
}

StartPreviewTitleCellView::~StartPreviewTitleCellView() = default;

void StartPreviewTitleCellView::setValues() {
    m_ctrlLblExercise->setText(platform::localized(QStringLiteral("Lang_Exercises")));
    m_ctrlLblTarget->setText(platform::localized(QStringLiteral("Lang_Target")));
}
