#pragma once

#include "platform/foundation/Device.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// How every screen loads its interface file. uic makes a class of the form (Ui::Name); load() builds it
// into the view and hands it to the screen's outlet step, which copies the outlets it uses:
//
//     m_form.load(view, [this](auto& form) { takeOutlets(form); });
//
// A screen laid out in two forms, the phone's (Ui::Name) and the tablet's (Ui::Name_iPad), both with the
// same outlets, names both; load() then builds the form that the screen's interface name means
// (Device::isPadInterface), and a template outlet step takes either:
//
//     m_form.load(nibName(), view, [this](auto& form) { takeOutlets(form); });
//
// The form lives as long as the screen; its widgets belong to the view.
template <typename PhoneForm, typename PadForm = void> class ScreenForm {
    static constexpr bool kOneForm = std::is_void_v<PadForm>;

public:
    template <typename TakeOutlets> void load(QWidget* view, TakeOutlets&& takeOutlets) {
        static_assert(kOneForm, "a screen with two forms is loaded by its interface name");
        m_phone = std::make_unique<PhoneForm>();
        m_phone->setupUi(view);
        std::forward<TakeOutlets>(takeOutlets)(*m_phone);
    }

    template <typename TakeOutlets>
    void load(const QString& interfaceName, QWidget* view, TakeOutlets&& takeOutlets) {
        static_assert(!kOneForm, "a screen with one form has no interface name to choose by");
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

    // A one-form screen reaches the form's layouts and the widgets it keeps no outlet for through the
    // form, once loaded. Two forms differ there, so their screens keep outlets only.
    PhoneForm* operator->() const {
        static_assert(kOneForm, "two forms differ in what no outlet names");
        return m_phone.get();
    }

private:
    std::unique_ptr<PhoneForm> m_phone;
    std::unique_ptr<std::conditional_t<kOneForm, PhoneForm, PadForm>> m_pad;
};

} // namespace platform
