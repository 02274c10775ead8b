#include "information/InfoViewController.h"

#include "ui_InfoViewController.h"

#include "information/FeedbackMail.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/HtmlView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollIndicator.h"
#include "platform/ui/TextView.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>

#include <cmath>
#include <limits>

using platform::localized;

InfoViewController::InfoViewController() : ViewController(QStringLiteral("InfoViewController")) {}

InfoViewController::~InfoViewController() = default;

void InfoViewController::setM_bIsTipsPage(bool isTipsPage) {
    if (!isViewLoaded()) {
        m_isTipsPage = isTipsPage;
    }
}

void InfoViewController::takeOutlets(Ui::InfoViewController& form) {
    m_ctrlTitle = form.m_ctrlTitle;
    returnButton = form.returnButton;
    feedbackButton = form.feedbackButton;
    m_ctrlBtnRate = form.m_ctrlBtnRate;
    infotext = form.infotext;
    scrollView = form.scrollView;
    infoContentView = form.infoContentView;
    info = {form.info1, form.info2, form.info3,  form.info4,  form.info5,  form.info6, form.info7,
            form.info8, form.info9, form.info10, form.info11, form.info12, form.info13};
}

QWidget* InfoViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(returnButton);
    const QColor darkText = platform::Bundle::main().colorNamed(QStringLiteral("DarkText"));
    for (QWidget* part : info) {
        // Sized to their text: the page scrolls, never a text inside it.
        if (auto* textView = qobject_cast<platform::TextView*>(part)) {
            textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            textView->setTextColor(darkText);
        }
    }
    // A finger or a left-mouse drag scrolls the page; a thin indicator stands in for the scroll bar.
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScroller::grabGesture(scrollView->viewport(), QScroller::LeftMouseButtonGesture);
    m_indicator = new platform::ScrollIndicator(Qt::Vertical, scrollView->viewport());
    connect(scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int offset) {
        m_indicator->place(offset, infoContentView->height(), scrollView->viewport()->height());
        m_indicator->flash();
    });
    // The scroll view gets its size after the page does; every new size is a layout pass of its own.
    scrollView->viewport()->installEventFilter(this);
    connect(returnButton, &QPushButton::clicked, this, [this] { return_a(); });
    connect(feedbackButton, &QPushButton::clicked, this, [this] { btnSuggestionsClicked(); });
    connect(m_ctrlBtnRate, &QPushButton::clicked, this, [this] { btnRateClicked(); });
    return view;
}

void InfoViewController::viewDidLoad() {
    setFirstFocus(m_ctrlBtnRate);
    m_ctrlBtnRate->setText(localized(QStringLiteral("Lang_RateMe")));
    // A pushed tips page keeps its way back on a tablet too; the information page sits in the tablet
    // shell's pane, which has its own menu.
    if (platform::Device::isPad() && !m_isTipsPage) {
        returnButton->hide();
    }
    platform::Accessibility::setHeading(m_ctrlTitle);
    // Both live in one area of the form; the page shows the one it fills.
    if (m_isTipsPage) {
        m_ctrlTitle->setText(localized(QStringLiteral("Lang_Tips")));
        infotext->loadHTMLString(Get_Tips(), QUrl());
        scrollView->hide();
    } else {
        m_ctrlTitle->setText(localized(QStringLiteral("Lang_Information")));
        infotext->hide();
        SetInformationText();
    }
    returnButton->setText(localized(QStringLiteral("RETURN")));
    setBackButton(returnButton);
    feedbackButton->setText(localized(QStringLiteral("FEEDBACK")));
    // A screen reader reads the page under its title and each text under the heading above it.
    infotext->setAccessibleName(m_ctrlTitle->text());
    scrollView->setAccessibleName(m_ctrlTitle->text());
    QString heading = m_ctrlTitle->text();
    for (QWidget* part : info) {
        if (auto* label = qobject_cast<QLabel*>(part)) {
            heading = label->text();
        } else {
            part->setAccessibleName(heading);
        }
    }
}

QString InfoViewController::Get_Tips() {
    QStringList texts;
    for (int i = 1; i <= 6; ++i) {
        const QString key = QStringLiteral("Lang_Tips_Text%1").arg(i);
        texts << localized(key);
    }
    // The texts go in as they stand: they may carry markup of their own.
    QString html = QStringLiteral("<html>\t<body style=\"font:Arial; font-size:16px; color:#000000; "
                                  "background-color:transparent\">\t<p style=\"line-height:20px; "
                                  "text-align:justify\"><h4 style=\"text-decoration:underline\">") +
                   texts[0] + QStringLiteral("</h4></p>\t");
    for (int i = 1; i < 6; ++i) {
        html += QStringLiteral("<p>") + texts[i] + QStringLiteral("</p>\t");
    }
    html += QStringLiteral("</body>\t</html>");
    return html;
}

void InfoViewController::SetInformationText() {
    if (scrollView->widget() != infoContentView) {
        const QRect frame = infoContentView->geometry();
        infoContentView->setParent(nullptr);
        scrollView->setWidget(infoContentView);
        infoContentView->setGeometry(frame);
    }
    for (int n = 1; n <= infoTextCount(); ++n) {
        const QString key = QStringLiteral("Lang_Info_Text%1").arg(n);
        const QString text = localized(key);
        QWidget* view = info[static_cast<std::size_t>(n - 1)];
        if (auto* label = qobject_cast<QLabel*>(view)) {
            label->setText(text);
        } else if (auto* textView = qobject_cast<platform::TextView*>(view)) {
            textView->setText(text);
        }
    }
    const double height = stackInformation();
    infoContentView->resize(infoContentView->width(), static_cast<int>(std::ceil(height)));
}

bool InfoViewController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == scrollView->viewport()) {
        viewDidLayoutSubviews();
    }
    return ViewController::eventFilter(watched, event);
}

void InfoViewController::viewDidLayoutSubviews() {
    if (!isViewLoaded() || m_isTipsPage) {
        return;
    }
    const int width = scrollView->viewport()->width();
    // The content view takes the stacked height rather than the scroll view's: Qt clips a child to its
    // parent, so texts below the first screenful could not be scrolled to otherwise.
    infoContentView->resize(width, infoContentView->height());
    const double height = stackInformation();
    infoContentView->resize(width, static_cast<int>(std::ceil(height)));
    m_indicator->place(scrollView->verticalScrollBar()->value(), infoContentView->height(),
                       scrollView->viewport()->height());
}

double InfoViewController::stackInformation() {
    // Each view keeps its side margins from the form and takes the content view's width between them.
    const int width = infoContentView->width();
    double y = 0.0;
    for (QWidget* view : info) {
        const int margin = view->x();
        view->setGeometry(margin, view->y(), std::max(0, width - 2 * margin), view->height());
        if (auto* label = qobject_cast<QLabel*>(view)) {
            adjustLableView(label, &y);
        } else if (auto* textView = qobject_cast<platform::TextView*>(view)) {
            adjustTextView(textView, &y);
        }
    }
    return y;
}

void InfoViewController::adjustLableView(QLabel* label, double* y) {
    const QRect frame = label->geometry();
    label->setGeometry(frame.x(), static_cast<int>(std::lround(*y)), frame.width(), frame.height());
    *y += frame.height();
}

void InfoViewController::adjustTextView(platform::TextView* textView, double* y) {
    const QRect frame = textView->geometry();
    const QSize fits =
        textView->sizeThatFits(QSizeF(frame.width(), static_cast<double>(std::numeric_limits<float>::max())));
    textView->setGeometry(frame.x(), static_cast<int>(std::lround(*y)), frame.width(), fits.height());
    *y += fits.height();
}

void InfoViewController::btnRateClicked() {
    Utility::openUrl(Utility::getRateAppUrl(), this);
}

void InfoViewController::btnSuggestionsClicked() {
    FeedbackMail::start(this, FeedbackMail::Form::TitleNoFirst);
}

void InfoViewController::return_a() {
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
