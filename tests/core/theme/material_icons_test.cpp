#include "core/theme/app_fonts.h"
#include "support/icon_glyphs.h"

#include <QFont>
#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

#include <string>

using namespace orvik;

// Every icon the screens of the kit name, in the style they are drawn in, shapes to one existing glyph of
// the shipped fonts.
TEST(MaterialIcons, EveryNamedIconHasAGlyphInItsFont)
{
    using S = AppFonts::IconStyle;
    struct Row {
        const char *name;
        S style;
    };
    const Row rows[] = {
        {"add_task", S::regular},
        {"auto_awesome", S::regular},
        {"checklist", S::regular},
        {"devices", S::regular},
        {"family_restroom", S::regular},
        {"grid_on", S::regular},
        {"history", S::regular},
        {"lock_outline", S::regular},
        {"people_outline", S::regular},
        {"person_add_alt", S::regular},
        {"schedule", S::regular},
        {"timeline", S::regular},
        {"upload_file", S::regular},
        {"assignment", S::outlined},
        {"auto_awesome", S::outlined},
        {"badge", S::outlined},
        {"biotech", S::outlined},
        {"cake", S::outlined},
        {"calendar_today", S::outlined},
        {"campaign", S::outlined},
        {"coronavirus", S::outlined},
        {"description", S::outlined},
        {"event_available", S::outlined},
        {"fact_check", S::outlined},
        {"grid_view", S::outlined},
        {"groups", S::outlined},
        {"home", S::outlined},
        {"inventory_2", S::outlined},
        {"medication", S::outlined},
        {"notes", S::outlined},
        {"notifications_active", S::outlined},
        {"payments", S::outlined},
        {"request_quote", S::outlined},
        {"scanner", S::outlined},
        {"science", S::outlined},
        {"sell", S::outlined},
        {"settings", S::outlined},
        {"shield", S::outlined},
        {"summarize", S::outlined},
        {"view_column", S::outlined},
        {"wb_sunny", S::outlined},
        {"event_repeat", S::regular},
        {"calendar_month", S::outlined},
        {"co_present", S::outlined},
        {"draw", S::outlined},
        {"edit_note", S::outlined},
        {"monitor_heart", S::outlined},
        {"medical_information", S::regular},
        {"assignment_add", S::regular},
        // the four given by code point only: booking link, communication log, practice dashboard, documents
        {"qr_code_2", S::regular},
        {"forum", S::outlined},
        {"insights", S::regular},
        {"folder_open", S::outlined},
        // chevrons and back arrows, mirrored by hand in right-to-left pages
        {"chevron_left", S::regular},
        {"chevron_right", S::regular},
        {"arrow_back", S::regular},
    };
    ASSERT_TRUE(AppFonts::ensureRegistered());
    for (const Row &row : rows)
        test::expectIconGlyph(QString::fromLatin1(row.name), row.style);
    for (const S style : {S::regular, S::outlined, S::round})
        EXPECT_FALSE(AppFonts::iconFamily(style).isEmpty());
}
