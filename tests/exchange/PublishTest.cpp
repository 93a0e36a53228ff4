#include "exchange/Publish.h"

#include <gtest/gtest.h>

namespace torvm {
namespace {

TEST(PublishTarget, AddressesOfTheThreeProtocolsAndWhatIsRefused)
{
    using P = PublishTarget::Protocol;
    struct Case {
        const char* text;
        bool valid;
        P protocol;
        const char* user;
        const char* host;
        int port;
        const char* folder;
        const char* address;
    };
    const Case cases[] = {
        {"sftp://liga@web.example.org/var/www/liga/", true, P::Sftp, "liga", "web.example.org", 0, "/var/www/liga",
         "sftp://liga@web.example.org/var/www/liga"},
        {" ftps://gau@ftp.example.org:2121/html ", true, P::Ftps, "gau", "ftp.example.org", 2121, "/html",
         "ftps://gau@ftp.example.org:2121/html"},
        {"FTP://127.0.0.1", true, P::Ftp, "", "127.0.0.1", 0, "", "ftp://127.0.0.1/"},
        {"http://web.example.org/liga", false, P::Sftp, "", "", 0, "", ""},
        {"sftp:///liga", false, P::Sftp, "", "", 0, "", ""},
        {"ftp://liga:geheim@ftp.example.org/", false, P::Sftp, "", "", 0, "", ""},
        {"web.example.org/liga", false, P::Sftp, "", "", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        const auto target = PublishTarget::parse(QString::fromUtf8(c.text), &error);
        ASSERT_EQ(target.has_value(), c.valid) << error.toStdString();
        if (!c.valid) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.text).contains(QLatin1String("geheim"))
                                           ? QStringLiteral("Das Passwort gehört nicht in die Adresse")
                                           : QStringLiteral("ist ungültig")))
                << error.toStdString();
            EXPECT_FALSE(error.contains(QLatin1String("geheim")));
            continue;
        }
        EXPECT_EQ(target->protocol, c.protocol);
        EXPECT_EQ(target->user, QString::fromUtf8(c.user));
        EXPECT_EQ(target->host, QString::fromUtf8(c.host));
        EXPECT_EQ(target->port, c.port);
        EXPECT_EQ(target->folder, QString::fromUtf8(c.folder));
        EXPECT_EQ(target->address(), QString::fromUtf8(c.address));
    }
}

} // namespace
} // namespace torvm
