#pragma once
// "E-Posta Gönder": a new message to a customer in the desktop's mail
// program, through common::Shell.
#include <QString>
#include <QVariant>

class QWidget;

namespace customers {

// The recipient as the mail program gets it: "Name" <address>, or the bare
// address when there is no name. The name is quoted, so a comma or a "<" in
// it cannot make a second recipient.
QString mailRecipient(const QString &address, const QString &name);

// Starts a message with no subject and a body of one blank. A customer
// without an address (NULL) gets "E-Posta Bulunamadı !" instead; an empty
// address still starts a message with no recipient. True when a message was
// handed to the shell.
bool sendCustomerMail(QWidget *parent, const QVariant &email, const QString &name);

} // namespace customers
