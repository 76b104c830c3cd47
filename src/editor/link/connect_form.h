#pragma once

#include "gui/controls/control_ref.h"

namespace tarn {

namespace link {
class DatabaseLink;
}

class EditField;
class EditorContext;
class Form;
class ProgressWindow;

inline constexpr const char* kConnectCaption = "Connect";
inline constexpr const char* kMissingAddressMessage = "Must specify an address!";
inline constexpr const char* kMissingUserMessage = "Must specify a user name!";
inline constexpr const char* kMissingPasswordMessage = "Must specify a password!";
inline constexpr const char* kInvalidAddressMessage = "Invalid Address!";
inline constexpr const char* kConnectingMessage = "Connecting to Database Server...";

// The "Connect" form of File > "Connect To Database": the server's address,
// a user name and a password (shown masked), handed to the link on
// "Connect". Once the attempt is under way the progress window takes over
// until the link hears how it ended.
class ConnectForm {
public:
    ConnectForm(link::DatabaseLink& link, ProgressWindow& progress)
        : link_(link), progress_(progress) {}
    ConnectForm(const ConnectForm&) = delete;
    ConnectForm& operator=(const ConnectForm&) = delete;
    ~ConnectForm();

    // Shows the form (nothing when it is shown already); false when it cannot be made.
    bool Show(EditorContext& context);
    // Destroys the form.
    void Close();
    bool IsShown() const { return form_.Alive(); }
    Form* TheForm() const { return form_.Get(); }
    EditField* AddressField() const { return address_.Get(); }
    EditField* UserField() const { return user_.Get(); }
    EditField* PasswordField() const { return password_.Get(); }

private:
    void ConnectClicked();

    link::DatabaseLink& link_;
    ProgressWindow& progress_;
    ControlRef<Form> form_;
    ControlRef<EditField> address_;
    ControlRef<EditField> user_;
    ControlRef<EditField> password_;
};

}  // namespace tarn
