#pragma once

namespace platform {

// How a compose sheet ended; apart from the sheet, so that code which only reports the outcome does not
// pull in the sheet's widgets.
enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

} // namespace platform
