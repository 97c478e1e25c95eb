#include "data/documents/patient_photo.h"
#include "support/test_env.h"

#include "core/errors/app_exception.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

PatientDocument document(const QString &title, std::optional<QString> url)
{
    PatientDocument d;
    d.title = title;
    d.remoteUrl = std::move(url);
    return d;
}

PatientPhoto photoOver(QList<PatientDocument> documents, bool readFails = false, QStringList *extensions = nullptr)
{
    auto upload = [extensions](QByteArray, QString extension) -> QCoro::Task<QString> {
        if (extensions)
            *extensions << extension;
        co_return QStringLiteral("https://storage.example/") + extension;
    };
    auto reader = [documents, readFails](QString) -> QCoro::Task<QList<PatientDocument>> {
        if (readFails)
            throw StateError(QStringLiteral("store closed"));
        co_return documents;
    };
    return PatientPhoto(upload, reader);
}

TEST(PatientPhoto, WhichReferenceTheAvatarShows)
{
    const QList<PatientDocument> avatar = {document("x-ray", "https://s/x.png"),
                                           document("__avatar__", "https://s/a.png")};
    struct Case {
        const char *name;
        QList<PatientDocument> documents;
        bool readFails;
        std::optional<QString> key, url, expected;
    } cases[] = {
        {"the photo URL wins over the avatar document", avatar, false, "k", "https://s/p.png", "https://s/p.png"},
        {"then the photo key", avatar, false, "k", "", "k"},
        {"then the avatar document", avatar, false, std::nullopt, std::nullopt, "https://s/a.png"},
        {"an avatar document without a URL gives nothing",
         {document("__avatar__", "")},
         false,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"a title that is not exactly the avatar's",
         {document("__Avatar__", "https://s/b.png")},
         false,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"a failed read gives nothing", avatar, true, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        PatientPhoto photo = photoOver(c.documents, c.readFails);
        EXPECT_EQ(test::run(photo.resolveStored("p1", c.key, c.url)), c.expected) << c.name;
    }
}

TEST(PatientPhoto, UploadExtensionWithOrWithoutADot)
{
    QStringList extensions;
    PatientPhoto photo = photoOver({}, false, &extensions);
    EXPECT_EQ(test::run(photo.upload("x", ".jpg")), "https://storage.example/.jpg");
    EXPECT_EQ(test::run(photo.upload("x", "jpg")), "https://storage.example/.jpg");
    EXPECT_EQ(extensions, (QStringList{".jpg", ".jpg"}));
}

} // namespace
} // namespace orvik
