/*
 * Builds an exercise row from its form and shows either the picture or a busy indicator, depending
 * on whether the image view already holds an image.
 */
#include "catalogue/ExerciseListCellView.h"

#include "ui_ExerciseListCellView.h"

#include "catalogue/ImageCellInfo.h"

#include "platform/foundation/Format.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"

void ExerciseListCellView::takeOutlets(Ui::ExerciseListCellView& form) {
    m_ctrlImage = form.m_ctrlImage;
    m_ctrlText = form.m_ctrlText;
    m_ctrlActivity = form.m_ctrlActivity;
}

ExerciseListCellView::ExerciseListCellView(QWidget* parent) : TableViewCell(parent) {
    m_form.load(this, [this](auto& form) { takeOutlets(form); });
    setReuseIdentifier(QStringLiteral("ExerciseListCellView"));
    m_ctrlActivity->setColor(QColor(110, 153, 216));
}

ExerciseListCellView::~ExerciseListCellView() = default;

QWidget* ExerciseListCellView::contentView() const {
    return m_form->contentView;
}

// The image has to be in m_ctrlImage before this call, because only its presence is checked; when
// a picture arrives later, a further call is what hides the indicator. A row without a record gets
// an empty name.
void ExerciseListCellView::setValues() {
    // Qt clips every child to its parent; the picture frame's rounded look comes from the form.
    if (m_ctrlImage->image().isNull()) {
        m_ctrlActivity->startAnimating();
        m_ctrlActivity->show();
    } else {
        m_ctrlActivity->hide();
    }
    const QString name = m_ImageCellInfo ? m_ImageCellInfo->m_ExerciseInfo.m_strName : QString();
    m_ctrlText->setText(platform::format(QStringLiteral("%@"), {name}));
    m_ctrlImage->setAccessibleName(name);
    setAccessoryType(AccessoryType::DisclosureIndicator);
}
