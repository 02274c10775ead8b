#pragma once

#include "platform/Device.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <utility>

namespace platform {

// A screen laid out in two forms, the phone's (Ui::Name) and the tablet's (Ui::Name_iPad), both with the
// same outlets. load() builds the form that the screen's interface name means (Device::isPadInterface)
// into the view and hands it to the screen's outlet step, which copies the outlets it uses:
//
//     m_form.load(nibName(), view, [this](auto& form) { takeOutlets(form); });
//
// The form lives as long as the screen; its widgets belong to the view.
template <typename PhoneForm, typename PadForm> class ScreenForm {
public:
    template <typename TakeOutlets>
    void load(const QString& interfaceName, QWidget* view, TakeOutlets&& takeOutlets) {
        if (Device::isPadInterface(interfaceName)) {
            m_pad = std::make_unique<PadForm>();
            m_pad->setupUi(view);
            std::forward<TakeOutlets>(takeOutlets)(*m_pad);
        } else {
            m_phone = std::make_unique<PhoneForm>();
            m_phone->setupUi(view);
            std::forward<TakeOutlets>(takeOutlets)(*m_phone);
        }
    }

    bool isLoaded() const { return m_phone || m_pad; }
    // The tablet form was loaded.
    bool isPad() const { return m_pad != nullptr; }

private:
    std::unique_ptr<PhoneForm> m_phone;
    std::unique_ptr<PadForm> m_pad;
};

} // namespace platform
