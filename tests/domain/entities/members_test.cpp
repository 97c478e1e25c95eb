#include "domain/entities/auth_flow_exception.h"
#include "domain/entities/clinic_member.h"
#include "domain/entities/provider.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(Provider, DisplayName)
{
    Provider p{QStringLiteral("p1"), QStringLiteral("Provider One"), QString()};
    EXPECT_EQ(p.displayName(), QStringLiteral("Provider One"));
    p.title = QStringLiteral("DDS");
    EXPECT_EQ(p.displayName(), QStringLiteral("Provider One, DDS"));
}

TEST(ClinicMember, GeneralUntilLinkedToDoctors)
{
    ClinicMember m;
    EXPECT_TRUE(m.isGeneral());
    m.assignedDoctorMemberIds = {QStringLiteral("doc-1")};
    EXPECT_FALSE(m.isGeneral());
}

TEST(AuthFlowException, MessagesAndHostFromNetworkErrors)
{
    const auto lookup = AuthFlowException::hostFromNetworkError(
        QStringLiteral("SocketException: Failed host lookup: 'api.example.ir' (OS Error: No address)"));
    EXPECT_EQ(lookup, QStringLiteral("api.example.ir"));
    EXPECT_EQ(AuthFlowException::hostFromNetworkError(
                  QStringLiteral("Connection refused (OS Error), address = 10.0.0.5, port = 443")),
              QStringLiteral("10.0.0.5"));
    const auto none = AuthFlowException::hostFromNetworkError(QStringLiteral("timed out"));
    EXPECT_EQ(none, std::nullopt);

    EXPECT_EQ(AuthFlowException(AuthFlowErrorKind::connectionFailed, lookup).message(),
              QStringLiteral("Could not connect to api.example.ir."));
    EXPECT_EQ(AuthFlowException(AuthFlowErrorKind::connectionFailed, none).message(),
              QStringLiteral("Could not connect to the server."));
    const AuthFlowException taken(AuthFlowErrorKind::emailAlreadyRegistered);
    EXPECT_EQ(errorText(taken), QStringLiteral("This email already has an account."));
    EXPECT_EQ(taken.kind(), AuthFlowErrorKind::emailAlreadyRegistered);
}
