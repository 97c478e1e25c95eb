#include "domain/forms/form_library_builders.h"

// Consents for orthodontic, fixed prosthodontic, periodontal and whitening treatment.

namespace orvik::form_library {

QList<FormTemplate> restorativeConsentsForms()
{
    QList<FormTemplate> forms;

    forms.append(templateOf(
        "consent_orthodontic", FormCategory::consent, false, u"Consent for Orthodontic Treatment",
        u"رضایت\u200Cنامهٔ درمان ارتودنسی",
        u"Consent for orthodontic treatment, covering the appliance, expected duration and the cooperation it depends "
        u"on, the risks and limits of tooth movement, and the lifelong commitment to retainers.",
        u"رضایت\u200Cنامهٔ درمان ارتودنسی؛ شامل نوع دستگاه، مدت درمان و همکاری\u200Cای که به آن وابسته است، خطرها و "
        u"محدودیت\u200Cهای حرکت دندان، و تعهد همیشگی به استفاده از ریتینر.",
        {
            field("treatment_plan_section", FormFieldType::section, false, "", u"Your treatment plan", u"طرح درمان شما"),
            field("appliance_type", FormFieldType::choice, true, "", u"Appliance planned for your treatment",
                  u"دستگاهی که برای درمان شما در نظر گرفته شده است", u"", u"",
                  {option("fixed_metal", u"Fixed metal braces", u"ارتودنسی ثابت فلزی"),
                   option("fixed_ceramic", u"Fixed ceramic braces", u"ارتودنسی ثابت سرامیکی"),
                   option("clear_aligners", u"Clear aligners", u"الاینر شفاف"),
                   option("functional_removable", u"Functional or removable appliance", u"دستگاه متحرک یا فانکشنال"),
                   option("other", u"Other", u"سایر")}),
            field("estimated_duration", FormFieldType::shortText, true, "", u"Estimated duration of active treatment",
                  u"مدت تخمینی درمان فعال", u"For example, 18 to 24 months.", u"برای مثال، ۱۸ تا ۲۴ ماه."),
            field("goals_and_limits", FormFieldType::statement, false, "",
                  u"Orthodontic treatment aims to align your teeth and improve the way they meet, which makes them "
                  u"easier to clean and improves the appearance of your smile. The goals agreed for you have been "
                  u"explained, along with what treatment cannot change: the shape and size of the teeth themselves, "
                  u"the underlying position of the jaws in more severe cases, and the face's natural changes with age. "
                  u"Some compromises may be accepted to keep treatment shorter or simpler, and these have been "
                  u"discussed with you.",
                  u"هدف درمان ارتودنسی مرتب کردن دندان\u200Cها و بهتر کردن نحوهٔ قرار گرفتن آن\u200Cها روی هم است تا "
                  u"تمیز کردنشان آسان\u200Cتر و ظاهر لبخندتان بهتر شود. هدف\u200Cهای توافق\u200Cشده برای شما توضیح "
                  u"داده شده است، همراه با آنچه درمان نمی\u200Cتواند تغییر دهد: شکل و اندازهٔ خود دندان\u200Cها، وضعیت "
                  u"پایهٔ فک\u200Cها در موارد شدیدتر و تغییرهای طبیعی صورت با افزایش سن. ممکن است برای کوتاه\u200Cتر یا "
                  u"ساده\u200Cتر شدن درمان برخی سازش\u200Cها پذیرفته شود که با شما در میان گذاشته شده است."),
            field(
                "cooperation_and_duration", FormFieldType::statement, false, "",
                u"The estimated duration above assumes good cooperation. Treatment takes longer, and the result may be "
                u"poorer, if appointments are missed, if brackets or wires are broken repeatedly, if aligners or "
                u"elastics are not worn for the hours prescribed (usually at least 22 hours a day for aligners), or if "
                u"oral hygiene is poor. Growth, the way your teeth and bone respond, and the need for extra procedures "
                u"can also lengthen treatment. Please avoid hard and sticky food, which breaks appliances, and contact "
                u"us promptly if something breaks or feels wrong. You will need regular visits, usually every four to "
                u"eight weeks, and a check-up with your general dentist every six months throughout.",
                u"مدت تخمینی بالا با فرض همکاری خوب است. اگر نوبت\u200Cها از دست بروند، براکت یا سیم بارها بشکند، "
                u"الاینر یا کش به مدت تعیین\u200Cشده (برای الاینر معمولاً دست\u200Cکم ۲۲ ساعت در روز) استفاده نشود یا "
                u"بهداشت دهان ضعیف باشد، درمان طولانی\u200Cتر و نتیجه ضعیف\u200Cتر می\u200Cشود. رشد، واکنش دندان و "
                u"استخوان شما و نیاز به کارهای اضافه هم ممکن است درمان را طولانی کند. لطفاً از خوراکی\u200Cهای سفت و "
                u"چسبناک که دستگاه را می\u200Cشکنند پرهیز کنید و اگر چیزی شکست یا مشکلی حس کردید زود با ما تماس "
                u"بگیرید. به مراجعهٔ منظم، معمولاً هر چهار تا هشت هفته، و معاینه نزد دندان\u200Cپزشک عمومی هر شش ماه در "
                u"تمام مدت نیاز دارید."),
            field("alternatives", FormFieldType::statement, false, "",
                  u"Alternatives to the proposed treatment include a different appliance system, a shorter and more "
                  u"limited course that corrects only part of the problem, restorative or cosmetic treatment instead "
                  u"of moving the teeth, orthodontics combined with jaw surgery in more severe cases, and choosing no "
                  u"treatment at all. No treatment carries no treatment risk, but crowding, spacing or a poor bite "
                  u"will remain and may worsen with age. Each alternative has been explained with its own benefits and "
                  u"limits.",
                  u"گزینه\u200Cهای جایگزین درمان پیشنهادی شامل سامانهٔ دیگری از دستگاه، درمانی کوتاه\u200Cتر و محدودتر "
                  u"که فقط بخشی از مشکل را اصلاح می\u200Cکند، درمان ترمیمی یا زیبایی به\u200Cجای جابه\u200Cجایی "
                  u"دندان\u200Cها، ارتودنسی همراه با جراحی فک در موارد شدیدتر و انتخاب درمان\u200Cنکردن است. "
                  u"درمان\u200Cنکردن خطر درمان ندارد اما نامرتبی، فاصله یا بایت نامناسب باقی می\u200Cماند و ممکن است "
                  u"با افزایش سن بدتر شود. هر گزینه با فایده\u200Cها و محدودیت\u200Cهایش توضیح داده شده است."),
            field("risks_section", FormFieldType::section, false, "", u"Risks and limitations", u"خطرها و محدودیت\u200Cها"),
            field("risks_hygiene_and_comfort", FormFieldType::statement, false, "",
                  u"Poor cleaning during orthodontic treatment is the single largest risk. Plaque trapped around "
                  u"brackets and under aligners can cause permanent white or brown marks on the teeth, decay and gum "
                  u"inflammation within weeks, so you must brush carefully after meals, clean between the teeth and "
                  u"limit sugary food and drinks; we may stop treatment early if the teeth are being damaged. Teeth "
                  u"are commonly sore for a few days after each adjustment, and brackets and wires can rub the cheeks "
                  u"and lips until they toughen; wax and simple painkillers help. Appliances can break, and swallowing "
                  u"or inhaling a small part is rare but possible. Speech may change briefly with some appliances.",
                  u"تمیز نکردن خوب دندان\u200Cها در طول ارتودنسی بزرگ\u200Cترین خطر است. پلاکی که اطراف براکت\u200Cها "
                  u"یا زیر الاینر می\u200Cماند می\u200Cتواند ظرف چند هفته لکه\u200Cهای سفید یا قهوه\u200Cای دائمی روی "
                  u"دندان، پوسیدگی و التهاب لثه ایجاد کند؛ پس باید پس از غذا به\u200Cدقت مسواک بزنید، بین "
                  u"دندان\u200Cها را تمیز کنید و خوراکی و نوشیدنی شیرین را کم کنید. اگر دندان\u200Cها آسیب ببینند ممکن "
                  u"است درمان را زودتر متوقف کنیم. دندان\u200Cها معمولاً تا چند روز پس از هر تنظیم دردناک\u200Cاند و "
                  u"براکت و سیم ممکن است تا عادت کردن گونه و لب را زخم کنند؛ موم ارتودنسی و مسکن ساده کمک می\u200Cکند. "
                  u"دستگاه ممکن است بشکند و بلعیدن یا فرو بردن قطعهٔ کوچکی از آن نادر اما ممکن است. با برخی "
                  u"دستگاه\u200Cها گفتار برای مدت کوتاهی تغییر می\u200Cکند."),
            field(
                "risks_less_common", FormFieldType::statement, false, "",
                u"Less commonly, the roots of some teeth shorten a little as they move. This is usually minor and of "
                u"no consequence, but occasionally it is marked and can affect how long the teeth last, especially if "
                u"gum disease develops later. A tooth with a past injury or a large filling may lose its vitality "
                u"during treatment and need root canal treatment. The jaw joints can become painful or click, although "
                u"orthodontic treatment is not considered a cause of this. Gums can recede, especially where they were "
                u"thin to begin with, and small dark triangles may appear between the teeth as they straighten. Teeth "
                u"that are impacted or fused to the bone may not move as planned and may need surgery. Removing "
                u"brackets at the end can rarely chip a tooth or a restoration.",
                u"کمتر پیش می\u200Cآید که ریشهٔ برخی دندان\u200Cها هنگام حرکت کمی کوتاه شود. این معمولاً جزئی و "
                u"بی\u200Cپیامد است، اما گاهی چشمگیر است و ممکن است بر عمر دندان اثر بگذارد، به\u200Cویژه اگر بعدها "
                u"بیماری لثه پیش بیاید. دندانی که پیش\u200Cتر ضربه خورده یا ترمیم بزرگی دارد ممکن است در طول درمان "
                u"زندگی خود را از دست بدهد و به درمان ریشه نیاز پیدا کند. مفصل فک ممکن است دردناک شود یا صدا بدهد، "
                u"هرچند ارتودنسی علت آن شمرده نمی\u200Cشود. لثه ممکن است تحلیل رود، به\u200Cویژه جایی که از آغاز نازک "
                u"بوده، و با صاف شدن دندان\u200Cها مثلث\u200Cهای تیرهٔ کوچکی میان آن\u200Cها پیدا شود. دندان\u200Cهای "
                u"نهفته یا جوش\u200Cخورده به استخوان ممکن است طبق برنامه حرکت نکنند و به جراحی نیاز داشته باشند. "
                u"برداشتن براکت\u200Cها در پایان به\u200Cندرت دندان یا ترمیم را لب\u200Cپر می\u200Cکند."),
            field("no_guarantee", FormFieldType::statement, false, "",
                  u"Orthodontics is a biological treatment rather than an engineering one, and a perfect result cannot "
                  u"be guaranteed. Teeth and jaws respond differently in different people, growth can be "
                  u"unpredictable, and the final position of the teeth may differ from what was planned or shown in "
                  u"any simulation. Sometimes the plan has to change during treatment, for example to include removing "
                  u"teeth, a different appliance or a referral for jaw surgery, and this may change the cost and the "
                  u"duration. We will always explain why and discuss the options with you before making such a change.",
                  u"ارتودنسی درمانی زیستی است نه مهندسی، و نتیجهٔ بی\u200Cنقص را نمی\u200Cتوان تضمین کرد. دندان\u200Cها "
                  u"و فک\u200Cها در افراد مختلف واکنش متفاوتی دارند، رشد قابل پیش\u200Cبینی نیست و جایگاه نهایی "
                  u"دندان\u200Cها ممکن است با آنچه برنامه\u200Cریزی یا در شبیه\u200Cسازی نشان داده شده تفاوت داشته "
                  u"باشد. گاهی طرح درمان در میانهٔ راه تغییر می\u200Cکند، مثلاً کشیدن دندان، دستگاهی دیگر یا ارجاع برای "
                  u"جراحی فک لازم می\u200Cشود و هزینه و مدت درمان تغییر می\u200Cکند. همیشه پیش از چنین تغییری دلیل آن "
                  u"را توضیح می\u200Cدهیم و گزینه\u200Cها را با شما در میان می\u200Cگذاریم."),
            field("retention_section", FormFieldType::section, false, "", u"Retention after treatment",
                  u"نگهداری پس از درمان"),
            field("retainers_for_life", FormFieldType::statement, false, "",
                  u"Retainers are for life. Once active treatment ends, the teeth have a natural tendency to move back "
                  u"towards where they started, and they continue to shift throughout life as part of normal ageing. "
                  u"To hold the result you will be given retainers: a thin wire bonded behind the front teeth, a "
                  u"removable clear or wire retainer, or both. A removable retainer is usually worn full time for the "
                  u"first months and then every night, indefinitely. Bonded retainers can come loose or break without "
                  u"you noticing, and a broken retainer lets the teeth move within days, so check it regularly and "
                  u"contact us at once if it is damaged. Retainers need cleaning every day and replacing when worn or "
                  u"lost, and replacements are charged separately. If you stop wearing your retainers, your teeth will "
                  u"move, and further treatment to correct them is not included in the original fee.",
                  u"ریتینر برای همیشه است. پس از پایان درمان فعال، دندان\u200Cها به\u200Cطور طبیعی تمایل دارند به جای "
                  u"اول خود برگردند و در سراسر زندگی هم با افزایش سن جابه\u200Cجا می\u200Cشوند. برای حفظ نتیجه، ریتینر "
                  u"به شما داده می\u200Cشود: سیم نازکی که پشت دندان\u200Cهای جلو چسبانده می\u200Cشود، ریتینر متحرک "
                  u"شفاف یا سیمی، یا هر دو. ریتینر متحرک معمولاً در ماه\u200Cهای نخست تمام وقت و سپس هر شب و بدون "
                  u"محدودیت زمانی استفاده می\u200Cشود. ریتینر ثابت ممکن است بدون آنکه متوجه شوید جدا شود یا بشکند و "
                  u"ریتینر شکسته ظرف چند روز اجازهٔ حرکت به دندان\u200Cها می\u200Cدهد؛ پس مرتب آن را بررسی کنید و اگر "
                  u"آسیب دید فوراً تماس بگیرید. ریتینر باید هر روز تمیز شود و اگر فرسوده یا گم شد تعویض شود و هزینهٔ "
                  u"تعویض جداگانه است. اگر از ریتینر استفاده نکنید، دندان\u200Cها جابه\u200Cجا می\u200Cشوند و درمان "
                  u"دوباره در هزینهٔ اولیه نیست."),
            field("retainer_commitment_understood", FormFieldType::yesNo, true, "",
                  u"I understand that I must wear retainers for life, and that my teeth will move back if I do not.",
                  u"می\u200Cدانم که باید تا همیشه از ریتینر استفاده کنم و اگر این کار را نکنم، دندان\u200Cهایم به حالت "
                  u"قبل برمی\u200Cگردند.",
                  u"Answer no if you would like to discuss this further before signing.",
                  u"اگر می\u200Cخواهید پیش از امضا بیشتر دربارهٔ آن صحبت کنید، گزینهٔ خیر را انتخاب کنید."),
            field("questions_before_starting", FormFieldType::longText, false, "",
                  u"Questions or concerns you would like discussed before treatment starts",
                  u"پرسش\u200Cها یا نگرانی\u200Cهایی که می\u200Cخواهید پیش از شروع درمان مطرح شود",
                  u"Leave blank if you have none.", u"اگر موردی ندارید، خالی بگذارید."),
            field("consent_acknowledgement", FormFieldType::acknowledge, true, "",
                  u"I have read and understood this form, I have had the chance to ask questions and my questions have "
                  u"been answered, and I consent to the orthodontic treatment described above.",
                  u"این فرم را خوانده\u200Cام و متوجه شده\u200Cام، فرصت پرسیدن سؤال داشته\u200Cام و به پرسش\u200Cهایم "
                  u"پاسخ داده شده است، و با انجام درمان ارتودنسی شرح\u200Cداده\u200Cشده در بالا موافقم."),
        }));

    forms.append(templateOf(
        "consent_crown_bridge", FormCategory::consent, false,
        u"Consent for Crown, Bridge, Veneer or Inlay (Fixed Prosthodontics)",
        u"رضایت\u200Cنامهٔ روکش، بریج، ونیر یا اینله (پروتز ثابت)",
        u"Consent for fixed restorations, covering the permanent tooth reduction, the temporary restoration between "
        u"visits, shade matching, and the risks and expected lifespan of the finished work.",
        u"رضایت\u200Cنامهٔ ترمیم\u200Cهای ثابت؛ شامل تراش دائمی دندان، ترمیم موقت بین جلسه\u200Cها، هماهنگی رنگ، و "
        u"خطرها و عمر مورد انتظار کار نهایی.",
        {
            field("treatment_details_section", FormFieldType::section, false, "", u"Treatment details", u"مشخصات درمان"),
            field("teeth_involved", FormFieldType::shortText, true, "", u"Tooth or teeth being treated",
                  u"دندان یا دندان\u200Cهای تحت درمان",
                  u"Use the tooth numbering your clinic charts with, for example 16, 15, 14.",
                  u"با همان شماره\u200Cگذاری پروندهٔ کلینیک بنویسید؛ برای مثال ۱۶، ۱۵، ۱۴."),
            field("restoration_material", FormFieldType::choice, true, "", u"Material chosen for the restoration",
                  u"ماده\u200Cای که برای ترمیم انتخاب شده است", u"", u"",
                  {option("full_ceramic", u"Full ceramic", u"تمام\u200Cسرامیک"),
                   option("zirconia", u"Zirconia", u"زیرکونیا"),
                   option("pfm", u"Porcelain fused to metal", u"پرسلن روی فلز"),
                   option("gold_alloy", u"Gold or precious alloy", u"طلا یا آلیاژ گرانبها"),
                   option("composite", u"Composite", u"کامپوزیت"),
                   option("undecided", u"To be decided", u"هنوز مشخص نشده")}),
            field("procedure_and_temporary", FormFieldType::statement, false, "",
                  u"To fit a crown, bridge, veneer or inlay, a layer of the outer tooth has to be removed so that the "
                  u"restoration has room and can be cemented or bonded in place. This reduction is permanent: the "
                  u"tooth will always need a restoration afterwards. The work is done under local anaesthetic. An "
                  u"impression or digital scan is then taken and sent to the laboratory, which makes the restoration "
                  u"over one to three weeks. In the meantime a temporary restoration protects the tooth and holds the "
                  u"space. At the fitting visit the restoration is tried in, its fit, bite and shade are checked, and "
                  u"it is then fixed in place. Small adjustments afterwards are normal.",
                  u"برای گذاشتن روکش، بریج، ونیر یا اینله باید لایه\u200Cای از سطح بیرونی دندان برداشته شود تا ترمیم "
                  u"جا داشته باشد و بتوان آن را سمان یا باند کرد. این تراش دائمی است: دندان پس از آن همیشه به ترمیم "
                  u"نیاز دارد. کار با بی\u200Cحسی موضعی انجام می\u200Cشود. سپس قالب یا اسکن دیجیتال گرفته و به "
                  u"لابراتوار فرستاده می\u200Cشود که طی یک تا سه هفته ترمیم را می\u200Cسازد. در این مدت ترمیم موقت از "
                  u"دندان محافظت و فضا را حفظ می\u200Cکند. در جلسهٔ نصب، ترمیم امتحان و تطابق، بایت و رنگ آن بررسی و "
                  u"سپس ثابت می\u200Cشود. تنظیم\u200Cهای کوچک پس از آن طبیعی است."),
            field("temporary_care", FormFieldType::statement, false, "",
                  u"A temporary restoration is not made to last. It is held with a weak cement so that it can be "
                  u"removed easily, and it can come loose, crack or wear. Avoid chewing hard or sticky food such as "
                  u"nuts, toffee and gum on that side, and clean around it gently, sliding floss out sideways rather "
                  u"than pulling it up. If it comes off, keep it, and call us; you can press it back with a little "
                  u"denture adhesive or toothpaste until you are seen. Do not leave the tooth uncovered, because it "
                  u"can become sensitive, move or decay and the final restoration may no longer fit.",
                  u"ترمیم موقت برای ماندن ساخته نمی\u200Cشود. با سمان ضعیفی چسبانده می\u200Cشود تا به\u200Cآسانی "
                  u"برداشته شود و ممکن است شل شود، بشکند یا ساییده شود. با آن سمت خوراکی سفت یا چسبناک مانند آجیل، "
                  u"تافی و آدامس نجوید و اطراف آن را آرام تمیز کنید و نخ دندان را به\u200Cجای بالا کشیدن از کنار بیرون "
                  u"بیاورید. اگر افتاد نگهش دارید و با ما تماس بگیرید؛ تا زمان مراجعه می\u200Cتوانید آن را با کمی چسب "
                  u"دندان مصنوعی یا خمیردندان سر جایش فشار دهید. دندان را بی\u200Cپوشش نگذارید، زیرا ممکن است حساس "
                  u"شود، جابه\u200Cجا شود یا بپوسد و ترمیم نهایی دیگر جا نیفتد."),
            field("shade_matching", FormFieldType::statement, false, "",
                  u"Matching the shade of a restoration to your natural teeth is a skilled approximation, not an exact "
                  u"science. Natural teeth vary in colour across each tooth and change with the light, and porcelain "
                  u"and other materials reflect light differently from enamel. We select the shade with you in good "
                  u"light, and we may ask you to visit the laboratory for a custom shade. A close match is the aim, "
                  u"but a slight difference may be visible in some lights. Restorations do not whiten: if you are "
                  u"thinking of whitening your teeth, it should be done before the shade is chosen, because the "
                  u"restoration will not change colour afterwards. If you are not satisfied with the appearance, tell "
                  u"us at the try-in, before the restoration is fixed in place, when it can still be remade.",
                  u"هماهنگ کردن رنگ ترمیم با دندان\u200Cهای طبیعی یک تخمین ماهرانه است، نه علمی دقیق. رنگ دندان طبیعی "
                  u"در بخش\u200Cهای مختلف آن متفاوت است و با نور تغییر می\u200Cکند و پرسلن و مواد دیگر نور را با مینای "
                  u"دندان متفاوت بازتاب می\u200Cدهند. رنگ را با شما در نور مناسب انتخاب می\u200Cکنیم و ممکن است برای "
                  u"رنگ اختصاصی به لابراتوار مراجعه کنید. هدف نزدیک\u200Cترین رنگ است اما ممکن است در برخی نورها تفاوت "
                  u"اندکی دیده شود. ترمیم سفید نمی\u200Cشود: اگر قصد سفید کردن دندان\u200Cها را دارید، باید پیش از "
                  u"انتخاب رنگ انجام شود. اگر از ظاهر راضی نیستید، در جلسهٔ امتحان و پیش از ثابت شدن ترمیم، که هنوز "
                  u"می\u200Cتوان آن را دوباره ساخت، بگویید."),
            field("alternatives", FormFieldType::statement, false, "",
                  u"The alternatives depend on how much sound tooth is left and have been discussed with you. A large "
                  u"filling may be possible instead of a crown, at the cost of a weaker tooth that is more likely to "
                  u"break. Instead of a bridge, a gap can be filled with an implant, a removable partial denture or a "
                  u"resin-bonded bridge, or left empty, which may allow the neighbouring teeth to drift. Instead of "
                  u"veneers, whitening, bonding with composite or orthodontic treatment may improve the appearance "
                  u"with less removal of tooth. You may also choose no treatment, accepting the risks that were "
                  u"explained to you.",
                  u"گزینه\u200Cهای جایگزین به مقدار دندان سالم باقی\u200Cمانده بستگی دارند و با شما در میان گذاشته "
                  u"شده\u200Cاند. ممکن است به\u200Cجای روکش ترمیم بزرگی انجام شود، به این قیمت که دندان ضعیف\u200Cتر "
                  u"می\u200Cماند و احتمال شکستنش بیشتر است. به\u200Cجای بریج می\u200Cتوان فضای خالی را با ایمپلنت، "
                  u"دندان مصنوعی متحرک یا بریج چسبی پر کرد یا خالی گذاشت که ممکن است دندان\u200Cهای مجاور جابه\u200Cجا "
                  u"شوند. به\u200Cجای ونیر، سفید کردن، باندینگ کامپوزیت یا ارتودنسی ممکن است با تراش کمتر ظاهر را بهتر "
                  u"کند. می\u200Cتوانید با پذیرش خطرهای توضیح\u200Cداده\u200Cشده درمان را هم انجام ندهید."),
            field("risks_section", FormFieldType::section, false, "", u"Risks and long-term care",
                  u"خطرها و مراقبت بلندمدت"),
            field("risks_sensitivity_and_nerve", FormFieldType::statement, false, "",
                  u"Preparing a tooth removes enamel close to the nerve, so it is common for the tooth to be sensitive "
                  u"to cold, heat, or pressure for a few weeks afterwards, and this usually settles on its own. In "
                  u"some teeth, especially those that already had deep fillings or past injuries, the nerve does not "
                  u"recover and becomes inflamed or dies, sometimes months or years later. The tooth may then need "
                  u"root canal treatment, which is usually done through the new crown, leaving a small filled hole, "
                  u"and occasionally the crown has to be replaced. This cannot be predicted in advance, and root canal "
                  u"treatment would be charged separately. Tell us if the tooth aches, throbs or stays sensitive for "
                  u"more than a few weeks.",
                  u"تراش دندان مینای نزدیک به عصب را برمی\u200Cدارد، پس شایع است که دندان تا چند هفته پس از آن به "
                  u"سرما، گرما یا فشار حساس باشد و این معمولاً خودبه\u200Cخود برطرف می\u200Cشود. در برخی دندان\u200Cها، "
                  u"به\u200Cویژه آن\u200Cهایی که ترمیم عمیق یا سابقهٔ ضربه دارند، عصب بهبود نمی\u200Cیابد و ملتهب "
                  u"می\u200Cشود یا از بین می\u200Cرود، گاهی ماه\u200Cها یا سال\u200Cها بعد. در این صورت ممکن است دندان "
                  u"به درمان ریشه نیاز پیدا کند که معمولاً از میان روکش تازه انجام می\u200Cشود و سوراخ کوچک "
                  u"پرشده\u200Cای به جا می\u200Cگذارد و گاهی روکش باید تعویض شود. این را از پیش نمی\u200Cتوان "
                  u"پیش\u200Cبینی کرد و هزینهٔ درمان ریشه جداگانه است. اگر دندان درد کرد، ضربان داشت یا بیش از چند هفته "
                  u"حساس ماند به ما بگویید."),
            field("risks_margin_and_fracture", FormFieldType::statement, false, "",
                  u"Over time the join between the restoration and the tooth is the weak point. Plaque collects there, "
                  u"and if it is not cleaned away the tooth can decay under the edge of the crown, often without pain "
                  u"until the damage is advanced; the restoration may then need to be replaced, or the tooth may be "
                  u"lost. Gums can recede with age and expose the edge of the restoration, which may show as a dark "
                  u"line with metal-based crowns. Porcelain and ceramic can chip or crack, particularly with grinding, "
                  u"biting hard objects or a heavy bite, and small chips can sometimes be polished or repaired while "
                  u"larger ones need a new restoration. The cement can wash out and a crown can come loose. A tooth "
                  u"under a crown can still crack, and a root that cracks usually cannot be saved. Bridges depend on "
                  u"the supporting teeth, and if one of them fails the whole bridge may need to be replaced. Cleaning "
                  u"under a bridge needs special floss or brushes, which we will show you.",
                  u"با گذشت زمان محل اتصال ترمیم و دندان نقطهٔ ضعف است. پلاک در آنجا جمع می\u200Cشود و اگر تمیز نشود "
                  u"دندان زیر لبهٔ روکش می\u200Cپوسد، اغلب بدون درد تا وقتی آسیب پیشرفته شود؛ در این صورت ممکن است "
                  u"ترمیم تعویض شود یا دندان از دست برود. لثه ممکن است با افزایش سن تحلیل رود و لبهٔ ترمیم نمایان شود "
                  u"که در روکش\u200Cهای دارای فلز به\u200Cصورت خط تیره دیده می\u200Cشود. پرسلن و سرامیک ممکن است "
                  u"لب\u200Cپر شوند یا ترک بخورند، به\u200Cویژه با دندان\u200Cقروچه، گاز گرفتن چیزهای سفت یا بایت "
                  u"سنگین؛ لب\u200Cپریدگی کوچک گاهی پرداخت یا تعمیر می\u200Cشود و بزرگ\u200Cتر آن به ترمیم تازه نیاز "
                  u"دارد. سمان ممکن است شسته شود و روکش شل شود. دندان زیر روکش همچنان ممکن است ترک بخورد و ریشهٔ "
                  u"ترک\u200Cخورده معمولاً قابل نگه داشتن نیست. بریج به دندان\u200Cهای پایه وابسته است و اگر یکی از "
                  u"آن\u200Cها از دست برود ممکن است کل بریج تعویض شود. تمیز کردن زیر بریج به نخ یا مسواک ویژه\u200Cای "
                  u"نیاز دارد که به شما آموزش می\u200Cدهیم."),
            field(
                "lifespan_and_maintenance", FormFieldType::statement, false, "",
                u"No restoration lasts for ever. Most crowns and bridges last ten years or more, and veneers and "
                u"inlays a similar time, but the lifespan depends on your oral hygiene, diet, bite and habits, and on "
                u"regular check-ups. Brush twice a day with fluoride toothpaste, clean between the teeth and under any "
                u"bridge every day, and limit sugary snacks and drinks. If you grind or clench your teeth, a night "
                u"guard is strongly advised to protect the restoration. Do not use your teeth to open packets or bite "
                u"nails or pens. Attend check-ups and hygiene visits so that problems at the edges are found early. "
                u"Repairs or replacement in the future are not included in today's fee, unless a fault in the work "
                u"appears soon after fitting.",
                u"هیچ ترمیمی برای همیشه نمی\u200Cماند. بیشتر روکش\u200Cها و بریج\u200Cها ده سال یا بیشتر و ونیر و "
                u"اینله هم تقریباً همین مدت دوام می\u200Cآورند، اما عمر آن\u200Cها به بهداشت دهان، رژیم غذایی، بایت و "
                u"عادت\u200Cهای شما و معاینهٔ منظم بستگی دارد. روزی دو بار با خمیردندان فلورایددار مسواک بزنید، هر روز "
                u"بین دندان\u200Cها و زیر بریج را تمیز کنید و تنقلات و نوشیدنی شیرین را کم کنید. اگر دندان\u200Cقروچه "
                u"دارید، نایت\u200Cگارد برای محافظت از ترمیم جداً توصیه می\u200Cشود. با دندان بسته باز نکنید و ناخن یا "
                u"خودکار را گاز نگیرید. به معاینه و جرم\u200Cگیری منظم بیایید تا مشکل لبه\u200Cها زود پیدا شود. تعمیر "
                u"یا تعویض در آینده در هزینهٔ امروز نیست، مگر ایرادی در کار کمی پس از نصب پیدا شود."),
            field("grinding_or_clenching", FormFieldType::yesNo, false, "",
                  u"Do you grind or clench your teeth, or has anyone told you that you do?",
                  u"دندان\u200Cقروچه یا فشردن دندان\u200Cها دارید، یا کسی به شما گفته است که چنین می\u200Cکنید؟",
                  u"Tell us even if you only notice it at stressful times.",
                  u"اگر فقط در دوره\u200Cهای پرتنش متوجه آن می\u200Cشوید هم بگویید."),
            field("questions_and_expectations", FormFieldType::longText, false, "",
                  u"Questions, or anything you want us to know about the appearance you are hoping for",
                  u"پرسش\u200Cها، یا هر نکته\u200Cای دربارهٔ ظاهری که انتظار دارید", u"Leave blank if you have none.",
                  u"اگر موردی ندارید، خالی بگذارید."),
            field("consent_acknowledgement", FormFieldType::acknowledge, true, "",
                  u"I have read and understood this form, including that the tooth reduction is permanent, that the "
                  u"shade is a close approximation and will not change with whitening, and that the restoration has a "
                  u"limited lifespan. My questions have been answered and I consent to the treatment described above.",
                  u"این فرم را خوانده\u200Cام و متوجه شده\u200Cام؛ از جمله اینکه تراش دندان دائمی است، رنگ ترمیم یک "
                  u"تخمین نزدیک است و با سفیدکردن دندان تغییر نمی\u200Cکند، و ترمیم عمر محدودی دارد. به پرسش\u200Cهایم "
                  u"پاسخ داده شده است و با انجام درمان شرح\u200Cداده\u200Cشده در بالا موافقم."),
        }));

    forms.append(templateOf(
        "consent_periodontal", FormCategory::consent, false, u"Consent for Periodontal (Gum) Treatment",
        u"رضایت\u200Cنامه درمان لثه (پریودنتال)",
        u"Informed consent for scaling and root planing, periodontal surgery or gum grafting: what the treatment can "
        u"and cannot achieve, its risks, the alternatives, and the ongoing maintenance it requires.",
        u"رضایت آگاهانه برای جرم\u200Cگیری عمقی و صاف کردن ریشه، جراحی لثه یا پیوند لثه؛ اینکه این درمان چه "
        u"می\u200Cتواند بکند و چه نمی\u200Cتواند، خطرها، گزینه\u200Cهای دیگر و درمان نگهدارنده\u200Cای که پس از آن "
        u"لازم است.",
        {
            field("scope_section", FormFieldType::section, false, "", u"Treatment being consented to",
                  u"درمانی که برای آن رضایت می\u200Cدهید"),
            field("treatment_scope", FormFieldType::choice, true, "", u"Type of periodontal treatment planned",
                  u"نوع درمان لثهٔ برنامه\u200Cریزی\u200Cشده", u"", u"",
                  {option("full_mouth_srp", u"Full-mouth deep cleaning and root planing",
                          u"جرم\u200Cگیری عمقی و صاف کردن ریشه در کل دهان"),
                   option("quadrant_srp", u"Quadrant scaling and root planing",
                          u"جرم\u200Cگیری و صاف کردن ریشه در یک یا چند ناحیه (کوادرانت)"),
                   option("periodontal_surgery", u"Periodontal surgery", u"جراحی لثه"),
                   option("gum_graft", u"Gum graft", u"پیوند لثه"),
                   option("maintenance_therapy", u"Maintenance therapy (periodic visits)",
                          u"درمان نگهدارنده (جلسه\u200Cهای دوره\u200Cای)")}),
            field("treatment_areas", FormFieldType::shortText, true, "", u"Areas or quadrants to be treated",
                  u"نواحی یا کوادرانت\u200Cهای تحت درمان", u"For example: upper right quadrant, or teeth 14 to 17.",
                  u"مثلاً: ناحیهٔ بالا سمت راست، یا دندان\u200Cهای ۱۴ تا ۱۷."),
            field("about_section", FormFieldType::section, false, "", u"About gum disease and this treatment",
                  u"دربارهٔ بیماری لثه و این درمان"),
            field("disease_is_managed", FormFieldType::statement, false, "",
                  u"Gum disease (periodontitis) is a long-term condition caused by bacteria in the soft plaque and "
                  u"hardened deposits below the gum line. The body's reaction to them destroys the fibres and bone "
                  u"that hold the teeth, creating pockets between the gum and the tooth. Treatment aims to stop the "
                  u"disease progressing by removing these deposits and making the pockets easier to keep clean. Bone "
                  u"that has already been lost does not usually grow back, and the disease can return at any time if "
                  u"plaque builds up again. For this reason gum disease is controlled rather than cured, and its "
                  u"long-term success depends mostly on your daily cleaning and on regular maintenance visits.",
                  u"بیماری لثه (پریودنتیت) بیماری درازمدتی است که باکتری\u200Cهای پلاک نرم و رسوب\u200Cهای سخت زیر لبهٔ "
                  u"لثه آن را پدید می\u200Cآورند. واکنش بدن به آن\u200Cها رشته\u200Cها و استخوانی را که دندان\u200Cها "
                  u"را نگه می\u200Cدارند تخریب می\u200Cکند و میان لثه و دندان پاکت ایجاد می\u200Cشود. هدف درمان متوقف "
                  u"کردن پیشرفت بیماری با برداشتن این رسوب\u200Cها و آسان\u200Cتر کردن تمیز نگه\u200Cداشتن "
                  u"پاکت\u200Cهاست. استخوانی که از دست رفته معمولاً دوباره رشد نمی\u200Cکند و اگر پلاک دوباره جمع شود "
                  u"بیماری هر زمان ممکن است برگردد. از همین رو بیماری لثه کنترل می\u200Cشود نه درمان قطعی و موفقیت "
                  u"درازمدت آن بیشتر به تمیز کردن روزانهٔ شما و مراجعه\u200Cهای نگهدارنده بستگی دارد."),
            field("what_treatment_involves", FormFieldType::statement, false, "",
                  u"Scaling and root planing is usually carried out with local anaesthetic so that you stay "
                  u"comfortable, and is often divided over more than one visit. Deposits are removed from the roots "
                  u"below the gum with ultrasonic and hand instruments, and the root surfaces are smoothed so that the "
                  u"gum can heal against them. You will be shown how to clean your teeth effectively at home. The gums "
                  u"are re-examined after six to twelve weeks; where deep pockets remain, further cleaning, gum "
                  u"surgery or a gum graft may be advised, each explained to you separately.",
                  u"جرم\u200Cگیری عمقی و صاف کردن ریشه معمولاً با بی\u200Cحسی موضعی انجام می\u200Cشود تا راحت باشید و "
                  u"اغلب در بیش از یک جلسه انجام می\u200Cشود. رسوب\u200Cها با ابزار اولتراسونیک و دستی از سطح ریشه زیر "
                  u"لثه برداشته می\u200Cشوند و سطح ریشه صاف می\u200Cشود تا لثه بتواند روی آن ترمیم شود. روش تمیز کردن "
                  u"مؤثر دندان\u200Cها در خانه به شما آموزش داده می\u200Cشود. لثه\u200Cها شش تا دوازده هفته بعد دوباره "
                  u"معاینه می\u200Cشوند و اگر پاکت\u200Cهای عمیق بمانند، ممکن است جرم\u200Cگیری بیشتر، جراحی لثه یا "
                  u"پیوند لثه توصیه شود که هر کدام جداگانه توضیح داده می\u200Cشود."),
            field("alternatives", FormFieldType::statement, false, "",
                  u"Alternatives to the treatment proposed include a simple cleaning above the gum line only, referral "
                  u"to a gum specialist, extraction of the most affected teeth, and having no treatment at all. A "
                  u"cleaning above the gum line does not reach the deposits in the pockets and will not stop the "
                  u"disease. Without treatment, periodontitis usually continues to destroy bone, and teeth can become "
                  u"loose, drift, abscess and eventually be lost; it has also been linked with poorer control of "
                  u"diabetes and with heart disease. Each option and its likely result has been explained to you.",
                  u"گزینه\u200Cهای جایگزین درمان پیشنهادی شامل جرم\u200Cگیری ساده فقط بالای لبهٔ لثه، ارجاع به متخصص "
                  u"لثه، کشیدن دندان\u200Cهایی که بیشترین آسیب را دیده\u200Cاند و درمان\u200Cنکردن است. جرم\u200Cگیری "
                  u"بالای لثه به رسوب\u200Cهای درون پاکت\u200Cها نمی\u200Cرسد و بیماری را متوقف نمی\u200Cکند. بدون "
                  u"درمان، پریودنتیت معمولاً به تخریب استخوان ادامه می\u200Cدهد و دندان\u200Cها ممکن است لق شوند، "
                  u"جابه\u200Cجا شوند، آبسه کنند و سرانجام از دست بروند؛ این بیماری با کنترل ضعیف\u200Cتر دیابت و "
                  u"بیماری قلبی هم مرتبط دانسته شده است. هر گزینه و نتیجهٔ احتمالی آن برایتان توضیح داده شده است."),
            field("risks_section", FormFieldType::section, false, "", u"Risks and what to expect",
                  u"خطرها و آنچه انتظار می\u200Cرود"),
            field("risk_sensitivity_and_discomfort", FormFieldType::statement, false, "",
                  u"After treatment the teeth are commonly sensitive to cold, to sweet food and to air. This usually "
                  u"fades over a few weeks and can be helped with a toothpaste for sensitive teeth. The gums may be "
                  u"sore and bleed a little for a few days, and simple painkillers and warm salt-water rinses help. "
                  u"Some people feel a dull ache once the anaesthetic wears off.",
                  u"پس از درمان دندان\u200Cها معمولاً به سرما، شیرینی و هوا حساس\u200Cاند. این حساسیت معمولاً طی چند "
                  u"هفته کم می\u200Cشود و خمیردندان مخصوص دندان\u200Cهای حساس به آن کمک می\u200Cکند. ممکن است "
                  u"لثه\u200Cها تا چند روز دردناک باشند و کمی خونریزی کنند و مسکن ساده و شست\u200Cوشو با آب نمک ولرم "
                  u"کمک می\u200Cکند. برخی افراد پس از رفتن بی\u200Cحسی درد مبهمی حس می\u200Cکنند."),
            field("risk_gum_recession", FormFieldType::statement, false, "",
                  u"As the inflammation settles, swollen gum tissue shrinks back. The teeth may then look longer, gaps "
                  u"may appear between them, particularly at the front, and exposed root surfaces can be more "
                  u"sensitive and more prone to decay. This is a sign of healing rather than of damage caused by the "
                  u"treatment, but it can change the appearance of your smile. Where it matters, it can sometimes be "
                  u"improved later with gum grafting or restorations.",
                  u"با فروکش کردن التهاب، بافت متورم لثه جمع می\u200Cشود. در نتیجه ممکن است دندان\u200Cها بلندتر دیده "
                  u"شوند، به\u200Cویژه در جلو میان آن\u200Cها فاصله پیدا شود و سطح ریشه\u200Cهای نمایان حساس\u200Cتر و "
                  u"مستعدتر به پوسیدگی شود. این نشانهٔ بهبود است نه آسیب ناشی از درمان، اما ممکن است ظاهر لبخند را "
                  u"تغییر دهد. در صورت اهمیت، گاهی بعداً با پیوند لثه یا ترمیم بهتر می\u200Cشود."),
            field(
                "risk_tooth_mobility", FormFieldType::statement, false, "",
                u"Teeth that have already lost bone support may feel looser for a time after treatment, because the "
                u"swollen gum that was holding them firm settles down. In most cases they firm up again as the gum "
                u"heals. Teeth with very little support left may remain loose and may need splinting or, in time, "
                u"extraction.",
                u"دندان\u200Cهایی که پیش\u200Cتر بخشی از استخوان نگهدارندهٔ خود را از دست داده\u200Cاند ممکن است پس از "
                u"درمان تا مدتی لق\u200Cتر به نظر برسند، زیرا لثهٔ متورمی که آن\u200Cها را محکم نگه داشته بود جمع "
                u"می\u200Cشود. در بیشتر موارد با ترمیم لثه دوباره محکم می\u200Cشوند. دندان\u200Cهایی که تکیه\u200Cگاه "
                u"بسیار کمی دارند ممکن است لق بمانند و به اسپلینت یا با گذشت زمان به کشیدن نیاز داشته باشند."),
            field(
                "risk_further_treatment", FormFieldType::statement, false, "",
                u"Not every tooth responds. Some pockets remain deep despite good treatment and home care, because of "
                u"the shape of the roots, deep bone defects or the spaces between the roots of back teeth. These sites "
                u"may need further cleaning, gum surgery, referral to a specialist or, if the tooth cannot be "
                u"maintained, extraction. Further treatment would be discussed with you and charged separately. After "
                u"surgery or grafting there can be swelling, bleeding, infection or a graft that does not take.",
                u"همهٔ دندان\u200Cها به درمان پاسخ نمی\u200Cدهند. برخی پاکت\u200Cها با وجود درمان خوب و مراقبت در خانه "
                u"عمیق می\u200Cمانند، به دلیل شکل ریشه\u200Cها، نقص\u200Cهای عمیق استخوان یا فضای میان ریشه\u200Cهای "
                u"دندان\u200Cهای عقبی. این نواحی ممکن است به جرم\u200Cگیری بیشتر، جراحی لثه، ارجاع به متخصص یا اگر "
                u"دندان قابل حفظ نباشد به کشیدن نیاز داشته باشند. درمان بیشتر با شما در میان گذاشته می\u200Cشود و "
                u"هزینهٔ جداگانه دارد. پس از جراحی یا پیوند ممکن است تورم، خونریزی، عفونت یا نگرفتن پیوند پیش بیاید."),
            field(
                "risk_factors_smoking_diabetes", FormFieldType::statement, false, "",
                u"Smoking and uncontrolled diabetes both reduce the blood supply to the gums and their ability to "
                u"heal, and they significantly lower the chance that this treatment succeeds. Smokers respond less "
                u"well, lose teeth more often and are more likely to see the disease return; stopping smoking is one "
                u"of the most effective things you can do for your gums. If you have diabetes, keeping your blood "
                u"sugar well controlled helps your gums heal, and treating gum disease can in turn help your diabetes. "
                u"Please tell us of any change in your health.",
                u"سیگار و دیابت کنترل\u200Cنشده هر دو خون\u200Cرسانی به لثه و توان ترمیم آن را کاهش می\u200Cدهند و "
                u"احتمال موفقیت این درمان را به\u200Cطور چشمگیری پایین می\u200Cآورند. افراد سیگاری پاسخ ضعیف\u200Cتری "
                u"دارند، بیشتر دندان از دست می\u200Cدهند و بیشتر دچار بازگشت بیماری می\u200Cشوند؛ ترک سیگار از "
                u"مؤثرترین کارها برای لثه است. اگر دیابت دارید، کنترل خوب قند خون به ترمیم لثه کمک می\u200Cکند و درمان "
                u"لثه هم می\u200Cتواند به کنترل دیابت کمک کند. لطفاً هر تغییر در سلامت خود را به ما بگویید."),
            field("currently_smokes", FormFieldType::yesNo, true, "",
                  u"Do you currently smoke or use any tobacco or vaping product?",
                  u"آیا در حال حاضر سیگار، فرآورده\u200Cهای دخانی یا ویپ مصرف می\u200Cکنید؟",
                  u"This strongly affects healing. If you would like to stop, we can help.",
                  u"این موضوع اثر زیادی بر بهبود دارد. اگر بخواهید ترک کنید، کمکتان می\u200Cکنیم."),
            field("maintenance_section", FormFieldType::section, false, "", u"Ongoing care after treatment",
                  u"مراقبت پس از درمان"),
            field("maintenance_interval", FormFieldType::statement, false, "",
                  u"Once the gums have settled you move on to maintenance: professional cleaning and re-measurement of "
                  u"the pockets, usually every three months at first, and then at an interval set by how stable your "
                  u"gums are. Maintenance is not optional; without it the disease commonly returns within months. "
                  u"Between visits, thorough brushing twice a day and daily cleaning between the teeth are essential. "
                  u"Maintenance visits are charged separately.",
                  u"پس از آرام شدن لثه\u200Cها، درمان نگهدارنده آغاز می\u200Cشود: جرم\u200Cگیری حرفه\u200Cای و "
                  u"اندازه\u200Cگیری دوبارهٔ پاکت\u200Cها، معمولاً در آغاز هر سه ماه و سپس با فاصله\u200Cای که ثبات "
                  u"لثه\u200Cهایتان تعیین می\u200Cکند. درمان نگهدارنده اختیاری نیست؛ بدون آن بیماری معمولاً ظرف چند ماه "
                  u"برمی\u200Cگردد. میان جلسه\u200Cها مسواک زدن دقیق دو بار در روز و تمیز کردن روزانهٔ بین "
                  u"دندان\u200Cها ضروری است. هزینهٔ جلسه\u200Cهای نگهدارنده جداگانه است."),
            field("consent_acknowledgement", FormFieldType::acknowledge, true, "",
                  u"I have read and understood the explanation above. I have had the chance to ask questions and they "
                  u"have been answered to my satisfaction. I understand that no guarantee has been given about the "
                  u"result, that gum disease is controlled rather than cured, and that the outcome depends on my home "
                  u"care and on attending maintenance visits. I consent to the periodontal treatment described above.",
                  u"توضیح\u200Cهای بالا را خوانده\u200Cام و فهمیده\u200Cام. فرصت داشته\u200Cام پرسش\u200Cهایم را مطرح "
                  u"کنم و پاسخ قانع\u200Cکننده گرفته\u200Cام. می\u200Cدانم که دربارهٔ نتیجهٔ درمان هیچ تضمینی داده نشده، "
                  u"بیماری لثه کنترل می\u200Cشود و درمان قطعی ندارد، و نتیجه به مراقبت من در خانه و مراجعه به "
                  u"جلسه\u200Cهای نگهدارنده بستگی دارد. با انجام درمان لثه\u200Cای که در بالا توضیح داده شد موافقم."),
        }));

    forms.append(templateOf(
        "consent_whitening", FormCategory::consent, false, u"Consent for Tooth Whitening",
        u"رضایت\u200Cنامه سفید کردن دندان (بلیچینگ)",
        u"Informed consent for in-clinic or take-home tooth whitening: realistic expectations, the effect on existing "
        u"fillings and crowns, sensitivity and other risks, and the alternatives.",
        u"رضایت آگاهانه برای سفید کردن دندان در مطب یا در خانه؛ انتظار واقع\u200Cبینانه از نتیجه، اثر آن بر "
        u"ترمیم\u200Cها و روکش\u200Cهای موجود، حساسیت و دیگر خطرها، و گزینه\u200Cهای جایگزین.",
        {
            field("plan_section", FormFieldType::section, false, "", u"Whitening plan", u"برنامهٔ سفید کردن"),
            field("whitening_method", FormFieldType::choice, true, "", u"Whitening method", u"روش سفید کردن", u"", u"",
                  {option("in_clinic", u"In-clinic whitening", u"سفید کردن در مطب"),
                   option("take_home_trays", u"Custom take-home trays", u"سفید کردن خانگی با تری اختصاصی"),
                   option("combined", u"Combined: in-clinic session, then take-home trays",
                          u"ترکیبی: یک جلسه در مطب و سپس تری خانگی")}),
            field("shade_goal", FormFieldType::shortText, false, "", u"Shade goal agreed", u"رنگ هدف توافق\u200Cشده",
                  u"For example: from shade A3 to A1, or two shades lighter.",
                  u"مثلاً: از رنگ A3 به A1، یا دو درجه روشن\u200Cتر."),
            field("about_section", FormFieldType::section, false, "", u"About whitening", u"دربارهٔ سفید کردن دندان"),
            field("how_whitening_works", FormFieldType::statement, false, "",
                  u"Whitening uses a peroxide gel that passes through the enamel and breaks down the coloured "
                  u"molecules trapped inside the tooth. In the clinic, a stronger gel is applied for about an hour "
                  u"while your gums and lips are protected; at home, a milder gel is worn in custom-made trays for a "
                  u"set time each day or night, usually for two to three weeks. The teeth become lighter gradually, "
                  u"and the result depends on the cause of the staining and on your natural tooth colour. Yellow and "
                  u"brown stains from age, food and tobacco usually respond well; grey stains from medicines such as "
                  u"tetracycline, or from a tooth that has died, respond slowly or only partly. Whitening does not "
                  u"damage healthy enamel when used as directed.",
                  u"سفید کردن با ژل پراکسید انجام می\u200Cشود که از مینای دندان عبور می\u200Cکند و مولکول\u200Cهای "
                  u"رنگی به\u200Cدام\u200Cافتاده درون دندان را تجزیه می\u200Cکند. در مطب، ژل قوی\u200Cتری حدود یک ساعت "
                  u"روی دندان گذاشته می\u200Cشود و لثه و لب\u200Cها محافظت می\u200Cشوند؛ در خانه، ژل ملایم\u200Cتری در "
                  u"تری\u200Cهای اختصاصی هر روز یا هر شب برای مدت مشخصی، معمولاً دو تا سه هفته، استفاده می\u200Cشود. "
                  u"دندان\u200Cها به\u200Cتدریج روشن\u200Cتر می\u200Cشوند و نتیجه به علت تغییر رنگ و رنگ طبیعی دندان "
                  u"شما بستگی دارد. لکه\u200Cهای زرد و قهوه\u200Cای ناشی از سن، غذا و دخانیات معمولاً خوب پاسخ "
                  u"می\u200Cدهند؛ رنگ خاکستری ناشی از داروهایی مانند تتراسایکلین یا دندان مرده آهسته یا تنها تا حدی "
                  u"پاسخ می\u200Cدهد. اگر طبق دستور استفاده شود، به مینای سالم آسیب نمی\u200Cزند."),
            field("existing_dental_work", FormFieldType::statement, false, "",
                  u"Whitening does not change the colour of fillings, crowns, veneers, bridges, dentures or implant "
                  u"teeth. Once your natural teeth are lighter, existing tooth-coloured work at the front of the mouth "
                  u"may look darker by comparison, and you may wish to have it replaced to match, which is a separate "
                  u"treatment with its own fee. Replacement should wait about two weeks after whitening, until the "
                  u"shade has stabilised. Your dentist has pointed out any restorations that are likely to show.",
                  u"سفید کردن رنگ ترمیم\u200Cها، روکش\u200Cها، ونیرها، بریج\u200Cها، دندان مصنوعی و دندان\u200Cهای "
                  u"ایمپلنت را تغییر نمی\u200Cدهد. وقتی دندان\u200Cهای طبیعی روشن\u200Cتر شوند، ترمیم\u200Cهای "
                  u"هم\u200Cرنگ دندان در جلوی دهان ممکن است در مقایسه تیره\u200Cتر دیده شوند و شاید بخواهید آن\u200Cها "
                  u"را برای هماهنگی تعویض کنید که درمانی جداگانه با هزینهٔ خود است. تعویض باید حدود دو هفته پس از سفید "
                  u"کردن و پس از ثابت شدن رنگ انجام شود. دندان\u200Cپزشک ترمیم\u200Cهایی را که احتمالاً متفاوت دیده "
                  u"می\u200Cشوند به شما نشان داده است."),
            field(
                "results_fade", FormFieldType::statement, false, "",
                u"Whitening is not permanent. The teeth gradually pick up colour again from food, drink and tobacco, "
                u"and the shade usually fades over one to three years. Keeping your trays allows you to top up the "
                u"result at home with a few nights of gel when needed; touch-up gel and new trays are charged "
                u"separately. Regular cleaning and cutting down on strongly coloured drinks help the result last "
                u"longer.",
                u"سفید کردن دائمی نیست. دندان\u200Cها به\u200Cتدریج از غذا، نوشیدنی و دخانیات دوباره رنگ می\u200Cگیرند "
                u"و رنگ معمولاً طی یک تا سه سال برمی\u200Cگردد. اگر تری\u200Cها را نگه دارید، می\u200Cتوانید هر وقت "
                u"لازم شد با چند شب استفاده از ژل نتیجه را در خانه تکمیل کنید؛ هزینهٔ ژل تکمیلی و تری تازه جداگانه است. "
                u"جرم\u200Cگیری منظم و کم کردن نوشیدنی\u200Cهای پررنگ به ماندگاری نتیجه کمک می\u200Cکند."),
            field(
                "alternatives", FormFieldType::statement, false, "",
                u"Instead of whitening you may choose a professional cleaning and polish, which removes surface stain "
                u"from tea, coffee and tobacco and is sometimes all that is needed; veneers or crowns, which change "
                u"colour and shape permanently but require preparing the tooth and cost considerably more; "
                u"tooth-coloured bonding or micro-abrasion for isolated white or brown marks; or no treatment at all.",
                u"به\u200Cجای سفید کردن می\u200Cتوانید جرم\u200Cگیری و پالیش حرفه\u200Cای را انتخاب کنید که "
                u"لکه\u200Cهای سطحی چای، قهوه و دخانیات را برمی\u200Cدارد و گاهی همین کافی است؛ یا ونیر و روکش که رنگ "
                u"و شکل را برای همیشه تغییر می\u200Cدهند اما به تراش دندان نیاز دارند و بسیار پرهزینه\u200Cترند؛ یا "
                u"باندینگ هم\u200Cرنگ دندان یا میکروابریژن برای لکه\u200Cهای سفید یا قهوه\u200Cای پراکنده؛ یا اصلاً "
                u"درمانی انجام ندهید."),
            field("risks_section", FormFieldType::section, false, "", u"Risks, side effects and aftercare",
                  u"خطرها، عوارض و مراقبت پس از درمان"),
            field("risk_sensitivity", FormFieldType::statement, false, "",
                  u"Tooth sensitivity is the most common side effect. Many people feel sensitivity to cold, or short "
                  u"sharp twinges, during treatment and for a day or two afterwards. It is usually mild and always "
                  u"temporary. It can be reduced by using a toothpaste for sensitive teeth for two weeks beforehand, "
                  u"applying a desensitising gel in the trays, wearing the trays for shorter periods or missing a day "
                  u"between applications. If sensitivity is severe, stop and contact us; we may change the gel or "
                  u"pause the treatment. People with exposed roots, worn enamel or existing sensitivity are more "
                  u"likely to be affected.",
                  u"حساسیت دندان شایع\u200Cترین عارضه است. بسیاری از افراد در طول درمان و تا یکی دو روز پس از آن به "
                  u"سرما حساس می\u200Cشوند یا تیر کشیدن کوتاه و تیزی حس می\u200Cکنند. این حساسیت معمولاً خفیف و همیشه "
                  u"موقت است. استفاده از خمیردندان دندان\u200Cهای حساس از دو هفته پیش از درمان، ژل ضدحساسیت در تری، "
                  u"کوتاه\u200Cتر کردن مدت استفاده یا یک روز در میان استفاده کردن آن را کم می\u200Cکند. اگر حساسیت "
                  u"شدید شد، کار را متوقف کنید و با ما تماس بگیرید؛ ممکن است ژل را تغییر دهیم یا درمان را متوقف کنیم. "
                  u"افرادی که ریشهٔ نمایان، مینای ساییده یا حساسیت قبلی دارند بیشتر دچار آن می\u200Cشوند."),
            field("risk_gum_irritation", FormFieldType::statement, false, "",
                  u"The gel irritates soft tissue. If it touches the gums, lips or cheeks it can cause white patches, "
                  u"soreness or a burning feeling that usually disappears within a day. In the clinic the gums are "
                  u"covered with a protective barrier. At home, use only the small amount of gel shown to you, wipe "
                  u"away any excess that squeezes out of the trays, and do not wear the trays for longer than advised. "
                  u"Swallowing small amounts may cause a sore throat or an upset stomach. Stop using the gel and "
                  u"contact us if your gums stay sore or a sore patch does not heal.",
                  u"ژل بافت نرم را تحریک می\u200Cکند. اگر با لثه، لب یا گونه تماس پیدا کند ممکن است لکهٔ سفید، درد یا "
                  u"احساس سوزش ایجاد کند که معمولاً ظرف یک روز برطرف می\u200Cشود. در مطب لثه\u200Cها با پوشش محافظ "
                  u"پوشانده می\u200Cشوند. در خانه فقط همان مقدار کم ژلی را که نشان داده شده به کار ببرید، ژل "
                  u"اضافه\u200Cای را که از تری بیرون می\u200Cزند پاک کنید و تری را بیش از مدت توصیه\u200Cشده نگذارید. "
                  u"بلعیدن مقدار کم ممکن است گلودرد یا ناراحتی معده ایجاد کند. اگر لثه دردناک ماند یا زخم بهبود نیافت، "
                  u"استفاده را متوقف کنید و تماس بگیرید."),
            field("risk_uneven_result", FormFieldType::statement, false, "",
                  u"Whitening rarely lightens every part of every tooth equally. The edges of the front teeth can "
                  u"become slightly translucent, the areas near the gum are often darker to begin with and lighten "
                  u"more slowly, and existing white spots may look more obvious for a time before blending in. Teeth "
                  u"with internal staining, fluorosis or marks from early childhood may end up blotchy. Results vary "
                  u"greatly between people, and a particular shade cannot be promised. We record your starting shade "
                  u"and photographs so that the change can be judged fairly.",
                  u"سفید کردن به\u200Cندرت همهٔ بخش\u200Cهای همهٔ دندان\u200Cها را به یک اندازه روشن می\u200Cکند. لبهٔ "
                  u"دندان\u200Cهای جلو ممکن است کمی شفاف\u200Cتر شود، بخش\u200Cهای نزدیک لثه اغلب از آغاز "
                  u"تیره\u200Cترند و آهسته\u200Cتر روشن می\u200Cشوند و لکه\u200Cهای سفید موجود ممکن است تا مدتی بیشتر "
                  u"به چشم بیایند. دندان\u200Cهایی با تغییر رنگ درونی، فلوروزیس یا لکه\u200Cهای دوران کودکی ممکن است "
                  u"نامنظم روشن شوند. نتیجه در افراد بسیار متفاوت است و رنگ مشخصی را نمی\u200Cتوان قول داد. رنگ آغازین "
                  u"و عکس\u200Cهای شما را ثبت می\u200Cکنیم تا تغییر منصفانه سنجیده شود."),
            field("risk_no_response", FormFieldType::statement, false, "",
                  u"Some discolouration does not respond at all. Deep grey or banded staining, some stains caused by "
                  u"medicines, and the darkening of a single tooth after injury or root canal treatment may change "
                  u"little or not at all with surface whitening. A dead tooth may need whitening from the inside, a "
                  u"veneer or a crown instead. If your teeth have not lightened noticeably after the agreed course, "
                  u"continuing will not help, and we will discuss other options with you. The fee covers the treatment "
                  u"provided, not a particular result.",
                  u"برخی تغییر رنگ\u200Cها اصلاً پاسخ نمی\u200Cدهند. رنگ خاکستری عمیق یا نواری، برخی لکه\u200Cهای ناشی "
                  u"از دارو و تیره شدن یک دندان پس از ضربه یا درمان ریشه ممکن است با سفید کردن سطحی کم یا هیچ تغییر "
                  u"نکنند. دندان مرده ممکن است به\u200Cجای آن به سفید کردن از داخل، ونیر یا روکش نیاز داشته باشد. اگر "
                  u"دندان\u200Cها پس از دورهٔ توافق\u200Cشده به\u200Cطور محسوسی روشن نشدند، ادامهٔ آن سودی ندارد و "
                  u"گزینه\u200Cهای دیگر را با شما بررسی می\u200Cکنیم. هزینه برای درمان انجام\u200Cشده است نه نتیجهٔ "
                  u"مشخص."),
            field(
                "when_whitening_is_postponed", FormFieldType::statement, false, "",
                u"In some situations whitening is postponed rather than refused. We do not whiten during pregnancy or "
                u"breastfeeding, as a precaution. Decay, leaking fillings, cracked teeth and active gum disease must "
                u"be treated first, because the gel can cause pain and damage where the tooth is not sealed. Whitening "
                u"is not advised for children whose teeth are still developing, usually under about 16 to 18 years. "
                u"People with severe sensitivity, worn enamel or exposed roots may need treatment for these first. If "
                u"you have recently had orthodontic brackets removed, we wait until the enamel has recovered. "
                u"Whitening is also delayed if you are about to have new restorations at the front, so that their "
                u"shade can be matched to your whitened teeth.",
                u"در برخی شرایط سفید کردن به تعویق می\u200Cافتد نه آنکه انجام نشود. از روی احتیاط در دوران بارداری یا "
                u"شیردهی سفید کردن انجام نمی\u200Cدهیم. پوسیدگی، ترمیم\u200Cهای نشت\u200Cدار، دندان ترک\u200Cخورده و "
                u"بیماری فعال لثه باید نخست درمان شوند، زیرا ژل در جایی که دندان بسته نیست درد و آسیب ایجاد "
                u"می\u200Cکند. سفید کردن برای کودکانی که دندان\u200Cهایشان هنوز در حال تکامل است، معمولاً زیر حدود ۱۶ "
                u"تا ۱۸ سال، توصیه نمی\u200Cشود. افرادی که حساسیت شدید، مینای ساییده یا ریشهٔ نمایان دارند ممکن است "
                u"نخست به درمان آن نیاز داشته باشند. اگر تازه براکت\u200Cهای ارتودنسی را برداشته\u200Cاید، صبر "
                u"می\u200Cکنیم تا مینا بهبود یابد. اگر قرار است ترمیم\u200Cهای تازه\u200Cای در جلوی دهان بگذارید، سفید "
                u"کردن پیش از آن انجام می\u200Cشود تا رنگ آن\u200Cها با دندان\u200Cهای سفیدشده هماهنگ شود."),
            field("pregnant_or_breastfeeding", FormFieldType::yesNo, true, "", u"Are you pregnant or breastfeeding?",
                  u"آیا باردار هستید یا شیر می\u200Cدهید؟", u"If yes, we will postpone whitening until afterwards.",
                  u"اگر بله، سفید کردن را به بعد از این دوره موکول می\u200Cکنیم."),
            field("dental_health_confirmed", FormFieldType::yesNo, true,
                  "", u"Has a dentist examined you and confirmed that you have no untreated decay, defective fillings or active gum disease?",
                  u"آیا دندان\u200Cپزشک شما را معاینه کرده و تأیید کرده است که پوسیدگی درمان\u200Cنشده، ترمیم معیوب یا "
                  u"بیماری فعال لثه ندارید؟",
                  u"Whitening can only start once these have been treated.",
                  u"سفید کردن فقط پس از درمان این موارد شروع می\u200Cشود."),
            field("aftercare", FormFieldType::statement, false, "",
                  u"For the first 48 hours the teeth take up colour very easily, so avoid tea, coffee, cola, "
                  u"tomato-based sauces, strongly coloured spices such as turmeric and saffron, beetroot, berries and "
                  u"smoking, and choose lighter-coloured food where you can. Brush gently with a soft brush, and use a "
                  u"toothpaste for sensitive teeth if needed. Keep your trays clean and dry in their case, away from "
                  u"heat, and store the gel in a cool place out of reach of children.",
                  u"در ۴۸ ساعت نخست دندان\u200Cها بسیار آسان رنگ می\u200Cگیرند؛ پس از چای، قهوه، نوشابهٔ کولا، "
                  u"سس\u200Cهای گوجه\u200Cفرنگی، ادویه\u200Cهای پررنگ مانند زردچوبه و زعفران، لبو، توت\u200Cها و سیگار "
                  u"پرهیز کنید و تا جای ممکن خوراکی\u200Cهای کم\u200Cرنگ بخورید. با مسواک نرم آرام مسواک بزنید و در "
                  u"صورت نیاز خمیردندان دندان\u200Cهای حساس به کار ببرید. تری\u200Cها را تمیز و خشک در جعبهٔ خود و دور "
                  u"از گرما نگه دارید و ژل را در جای خنک و دور از دسترس کودکان بگذارید."),
            field("consent_acknowledgement", FormFieldType::acknowledge, true, "",
                  u"I have read and understood the information above and my questions have been answered. I understand "
                  u"that the result cannot be guaranteed, that whitening does not change the colour of fillings, "
                  u"crowns or veneers, that sensitivity is common, and that the shade fades and will need topping up. "
                  u"I consent to the tooth whitening described above.",
                  u"اطلاعات بالا را خوانده\u200Cام و فهمیده\u200Cام و به پرسش\u200Cهایم پاسخ داده شده است. "
                  u"می\u200Cدانم که نتیجه قابل تضمین نیست، سفید کردن رنگ ترمیم\u200Cها، روکش\u200Cها و لمینت\u200Cها "
                  u"را تغییر نمی\u200Cدهد، حساسیت دندان شایع است، و رنگ به\u200Cمرور برمی\u200Cگردد و به جلسهٔ تکمیلی "
                  u"نیاز پیدا می\u200Cکند. با انجام سفید کردن دندان به شرحی که در بالا آمد موافقم."),
        }));

    return forms;
}

} // namespace orvik::form_library
