#include "core/AlertGUIView.h"

#include "core/Utility.h"
#include "ui_AlertGUIView.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/ModalLayer.h"
#include "platform/ui/ViewAnimation.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>

using platform::localized;

namespace {

const QString kSlideName = QStringLiteral("animateDestination");

QString text(const QVariantMap& entry, const char* key) {
    return platform::UserDefaults::textOf(entry.value(QLatin1String(key)));
}

QString quoted(const QString& text) {
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z0-9_$./:]+$"));
    if (bare.match(text).hasMatch()) {
        return text;
    }
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

void describeInto(QString& out, const QVariant& value, int level) {
    const QString inner(4 * (level + 1), QLatin1Char(' '));
    const QString outer(4 * level, QLatin1Char(' '));
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        if (map.isEmpty()) {
            out += QStringLiteral("{}");
            return;
        }
        out += QStringLiteral("{\n");
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            out += inner + quoted(it.key()) + QStringLiteral(" = ");
            describeInto(out, it.value(), level + 1);
            out += QStringLiteral(";\n");
        }
        out += outer + QLatin1Char('}');
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        if (list.isEmpty()) {
            out += QStringLiteral("()");
            return;
        }
        out += QStringLiteral("(\n");
        for (qsizetype i = 0; i < list.size(); ++i) {
            out += inner;
            describeInto(out, list[i], level + 1);
            out += i + 1 < list.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        out += outer + QLatin1Char(')');
        return;
    }
    case QMetaType::QString:
        out += quoted(value.toString());
        return;
    case QMetaType::QDateTime:
        out += quoted(value.toDateTime().toUTC().toString(Qt::ISODate));
        return;
    case QMetaType::QByteArray:
        out += QLatin1Char('<') + QString::fromLatin1(value.toByteArray().toHex(' ')) + QLatin1Char('>');
        return;
    default:
        if (!value.isValid()) {
            out += QStringLiteral("(null)");
            return;
        }
        out += platform::UserDefaults::textOf(value);
        return;
    }
}

} // namespace

void AlertGUIView::takeOutlets(Ui::AlertGUIView& form) {
    m_ctrlTitle = form.m_ctrlTitle;
    m_ctrlDetail = form.m_ctrlDetail;
    m_ctrlImgBg = form.m_ctrlImgBg;
    m_ctrlBtnYes = form.m_ctrlBtnYes;
    m_ctrlBtnNo = form.m_ctrlBtnNo;
}

AlertGUIView::AlertGUIView(QWidget* parent) : QWidget(parent) {
    m_form.load(this, [this](auto& form) { takeOutlets(form); });
    // The form's background is drawn from its style sheet.
    setAttribute(Qt::WA_StyledBackground, true);
    // Illustrates the title and the description, which say it all.
    platform::Accessibility::setDecorative(m_ctrlImgBg);
    connect(m_ctrlBtnYes, &QPushButton::clicked, this, [this] { BtnClick_Yes(); });
    connect(m_ctrlBtnNo, &QPushButton::clicked, this, [this] { BtnClick_No(); });
    // Up, the pop-up holds the keyboard and hides the home screen from touches and screen readers, which
    // announce it as a dialog with its title and description.
    platform::ModalLayer::attach(this);
    platform::KeyboardFocus::setCancelButton(this, m_ctrlBtnNo);
    platform::Accessibility::setRole(this, QAccessible::Dialog);
}

AlertGUIView::~AlertGUIView() = default;

QVariantMap AlertGUIView::popupEntry(int popupId) {
    const QVariantList entries =
        platform::Bundle::main().propertyList(QStringLiteral("Popup.plist")).toList();
    for (const QVariant& entry : entries) {
        // The description's own format spans lines; its texts are quoted with their breaks escaped.
        platform::logBlock(QStringLiteral("oDictTemp '%1'").arg(describe(entry)));
        const QVariantMap dict = entry.toMap();
        if (dict.contains(QStringLiteral("Id")) &&
            platform::UserDefaults::integerOf(dict.value(QStringLiteral("Id"))) == popupId) {
            return dict;
        }
    }
    return {};
}

QString AlertGUIView::describe(const QVariant& value) {
    QString out;
    describeInto(out, value, 0);
    return out;
}

QVariantMap AlertGUIView::Get_Dict() {
    return popupEntry(m_iAlertTag);
}

void AlertGUIView::Set_Values() {
    const QVariantMap entry = Get_Dict();
    if (entry.isEmpty()) {
        platform::log(QStringLiteral("Not Found"));
        return;
    }
    m_ctrlTitle->setText(text(entry, "Title"));
    m_ctrlDetail->setText(text(entry, "Description"));
    m_ctrlBtnNo->setText(text(entry, "ButtonNoText"));
    m_ctrlBtnYes->setText(text(entry, "ButtonYesText"));
    setAccessibleName(m_ctrlTitle->text());
    setAccessibleDescription(m_ctrlDetail->text());
    if (entry.contains(QStringLiteral("Image"))) {
        m_ctrlImgBg->setImage(platform::Bundle::main().imageNamed(text(entry, "Image")));
    }
}

void AlertGUIView::Slide_Hide_View() {
    // From where the view is going, so a hide during the slide up still ends a full height lower.
    const QRect frame = platform::ViewAnimation::targetFrame(this);
    platform::ViewAnimation slide(kSlideName, slideDuration());
    slide.setFrame(this, frame.translated(0, frame.height()));
    QPointer<AlertGUIView> self(this);
    slide.commit([self](const QString&, bool finished) {
        // Out of sight it also leaves the focus chain, so no key can press its buttons.
        if (self && finished) {
            self->hide();
        }
    });
}

void AlertGUIView::BtnClick_No() {
    Slide_Hide_View();
}

void AlertGUIView::BtnClick_Yes() {
    const QVariantMap entry = Get_Dict();
    if (entry.isEmpty()) {
        platform::log(QStringLiteral("Not Found"));
        return;
    }
    if (!entry.contains(QStringLiteral("Action"))) {
        return;
    }
    if (text(entry, "Action") == QLatin1String("email")) {
        if (!platform::MailComposeViewController::canSendMail()) {
            Utility::displayAlertView(QString(), localized(QStringLiteral("Lang_CannotSendMail_Alert")),
                                      localized(QStringLiteral("Lang_OK")), m_ParentViewController);
            return;
        }
        const QString subject = text(entry, "EmailSubject");
        const QString body = text(entry, "EmailBody");
        const QString htmlName = text(entry, "EmailHtmlBody");
        const QString recipient = text(entry, "EmailTo");
        if (!htmlName.isEmpty()) {
            const QString path = platform::Bundle::main().pathForResource(htmlName);
            QFile file(path);
            if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
                const QString html = QString::fromUtf8(file.readAll());
                if (!html.isEmpty()) {
                    displayComposerSheet(subject, html, recipient, true);
                    return;
                }
            } else {
                platform::log(
                    QStringLiteral("Popup: no HTML body \"%1\"; the plain body goes instead").arg(htmlName));
            }
        }
        displayComposerSheet(subject, body, recipient, false);
        return;
    }
    const QString link = text(entry, "Link");
    if (link.isEmpty()) {
        return;
    }
    if (auto* application = platform::Application::shared()) {
        QPointer<platform::ViewController> parent(m_ParentViewController);
        application->openURL(QUrl(link), [parent, link](bool opened) {
            if (opened) {
                platform::log(QStringLiteral("Opened url"));
            } else if (parent) {
                Utility::displayLinkNotOpenedAlert(QUrl(link), parent);
            }
        });
    }
    Slide_Hide_View();
}

void AlertGUIView::displayComposerSheet(const QString& subject, const QString& body, const QString& recipient,
                                        bool isHtml) {
    if (!m_ParentViewController) {
        platform::log(QStringLiteral("Popup: no screen to show the mail composer on"));
        return;
    }
    auto composer = std::make_shared<platform::MailComposeViewController>();
    QPointer<AlertGUIView> self(this);
    composer->setFinishHandler([self](platform::MailComposeViewController& controller,
                                      platform::MailComposeViewController::Result result,
                                      const QString& error) {
        if (self) {
            self->mailComposeController(controller, result, error);
        } else {
            controller.dismissViewController(true);
        }
    });
    composer->setTintColor(Utility::getComposerTint());
    if (!recipient.isEmpty()) {
        composer->setToRecipients({recipient});
    }
    composer->setSubject(subject);
    composer->setMessageBody(body, isHtml);
    m_ParentViewController->presentViewController(composer, true);
}

void AlertGUIView::mailComposeController(platform::MailComposeViewController& controller,
                                         platform::MailComposeViewController::Result result, const QString&) {
    Utility::logMailComposeResult(result);
    if (m_ParentViewController) {
        m_ParentViewController->dismissViewController(true);
    } else {
        controller.dismissViewController(true);
    }
    Slide_Hide_View();
}

bool AlertGUIView::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        if (m_watchedParent) {
            m_watchedParent->removeEventFilter(this);
        }
        m_watchedParent = parentWidget();
        if (m_watchedParent) {
            m_watchedParent->installEventFilter(this);
        }
    }
    return QWidget::event(event);
}

bool AlertGUIView::eventFilter(QObject* watched, QEvent* event) {
    // A window resized while the pop-up is up keeps it covering the screen.
    if (watched == m_watchedParent && event->type() == QEvent::Resize && isVisible() &&
        geometry().top() == 0 && platform::ViewAnimation::targetFrame(this) == geometry()) {
        setGeometry(m_watchedParent->rect());
    }
    return QWidget::eventFilter(watched, event);
}
