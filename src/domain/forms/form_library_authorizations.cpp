#include "domain/forms/form_library_builders.h"

// Authorizations and the clinical forms (informed refusal, post-operative instructions).

namespace orvik::form_library {

QList<FormTemplate> authorizationsForms()
{
    QList<FormTemplate> forms;

    forms.append(templateOf(
        "photo_release", FormCategory::authorization, false, u"Photograph and Media Release",
        u"اجازهٔ استفاده از عکس و تصویر",
        u"Separates clinical photographs kept in the dental record from permission to use images for teaching, the "
        u"clinic website or social media.",
        u"مرز میان عکس\u200Cهای بالینیِ داخل پرونده و اجازهٔ استفاده از تصویر برای آموزش، وب\u200Cسایت یا شبکه\u200Cهای "
        u"اجتماعی کلینیک را روشن می\u200Cکند.",
        {
            field("clinical_record_photos_section", FormFieldType::section, false, "",
                  u"Photographs taken as part of your dental record", u"عکس\u200Cهایی که بخشی از پروندهٔ شماست"),
            field("clinical_record_note", FormFieldType::statement, false, "",
                  u"During your care we may take photographs of your teeth, mouth and face, along with radiographs and "
                  u"scans. These images are part of your clinical record: they help us diagnose, plan treatment, show "
                  u"you what we see, check progress and communicate with laboratories and specialists involved in your "
                  u"care. They are kept as securely and confidentially as the rest of your record and for the same "
                  u"period. You do not need to sign this form for these clinical images to be taken; this form only "
                  u"concerns any use of your images beyond your own care.",
                  u"در طول درمان ممکن است از دندان\u200Cها، دهان و صورت شما عکس بگیریم و رادیوگرافی و اسکن تهیه کنیم. "
                  u"این تصاویر بخشی از پروندهٔ بالینی شماست: به تشخیص، برنامه\u200Cریزی درمان، نشان دادن آنچه "
                  u"می\u200Cبینیم، پیگیری روند درمان و ارتباط با لابراتوار و متخصصان درگیر در درمانتان کمک "
                  u"می\u200Cکنند. این تصاویر مانند بقیهٔ پرونده به\u200Cصورت امن و محرمانه و برای همان مدت نگهداری "
                  u"می\u200Cشوند. برای گرفتن این تصاویر بالینی نیازی به امضای این فرم نیست؛ این فرم فقط به استفاده از "
                  u"تصاویر شما فراتر از درمان خودتان مربوط است."),
            field("wider_use_section", FormFieldType::section, false, "", u"Permission for use beyond your own care",
                  u"اجازهٔ استفاده فراتر از درمان شما"),
            field("wider_use_note", FormFieldType::statement, false, "",
                  u"Dental images are valuable for teaching, for presenting cases to other clinicians, and for showing "
                  u"patients what treatment can achieve. With your permission, we may use selected images of your "
                  u"teeth and smile for the purposes you tick below. Where possible, images are cropped to show only "
                  u"the teeth, and your name and other details are never shown unless you agree. Saying no will not "
                  u"affect your treatment in any way, and you may give permission for some uses and not for others.",
                  u"تصاویر دندانی برای آموزش، ارائهٔ نمونه\u200Cهای درمانی به درمانگران دیگر و نشان دادن نتیجهٔ درمان به "
                  u"بیماران ارزشمندند. با اجازهٔ شما ممکن است تصاویر منتخبی از دندان\u200Cها و لبخندتان را برای مواردی "
                  u"که در زیر علامت می\u200Cزنید به کار ببریم. تا جای ممکن تصاویر طوری بریده می\u200Cشوند که فقط "
                  u"دندان\u200Cها دیده شوند و نام و مشخصات شما هرگز بدون موافقتتان نمایش داده نمی\u200Cشود. پاسخ منفی "
                  u"هیچ اثری بر درمان شما ندارد."),
            field("permitted_uses", FormFieldType::multiChoice, true, "", u"I permit my images to be used for",
                  u"اجازه می\u200Cدهم تصاویرم برای این موارد استفاده شود",
                  u"Tick every use you agree to. Choose only the first option if you do not want your images used "
                  u"beyond your own care.",
                  u"هر موردی را که با آن موافقید علامت بزنید. اگر نمی\u200Cخواهید تصاویرتان فراتر از درمان خودتان "
                  u"استفاده شود، فقط گزینهٔ اول را انتخاب کنید.",
                  {option("clinical_record_only", u"My dental record only", u"فقط پروندهٔ دندان\u200Cپزشکی من"),
                   option("professional_education", u"Professional education, lectures and case presentations",
                          u"آموزش تخصصی، سخنرانی و ارائهٔ نمونه\u200Cهای درمانی"),
                   option("clinic_website", u"The clinic website", u"وب\u200Cسایت کلینیک"),
                   option("clinic_social_media", u"The clinic accounts on social media",
                          u"صفحه\u200Cهای کلینیک در شبکه\u200Cهای اجتماعی"),
                   option("printed_materials", u"Printed clinic materials such as brochures and posters",
                          u"مواد چاپی کلینیک مانند بروشور و پوستر")}),
            field("may_be_identified_by_name", FormFieldType::yesNo, true, "",
                  u"May the clinic identify me by name alongside my images?",
                  u"کلینیک می\u200Cتواند نام مرا کنار تصاویرم بیاورد؟",
                  u"If you answer no, your images will be used without your name and with identifying details removed "
                  u"wherever that is possible.",
                  u"اگر پاسخ «خیر» باشد، تصاویر بدون نام شما و با حذف نشانه\u200Cهای شناسایی، تا جایی که ممکن است، "
                  u"استفاده می\u200Cشود."),
            field("usage_limits", FormFieldType::longText, false, "", u"Limits you would like to set",
                  u"محدودیت\u200Cهایی که می\u200Cخواهید تعیین کنید",
                  u"For example: my face must not be shown, or use in lectures but not online.",
                  u"برای نمونه: صورتم نشان داده نشود، یا فقط در سخنرانی استفاده شود و نه در فضای آنلاین."),
            field("ownership_and_payment_note", FormFieldType::statement, false, "",
                  u"The images the clinic creates remain the property of the clinic, and you receive no payment for "
                  u"their use. They will never be sold, or used to advertise any product other than the clinic's own "
                  u"services. Images used for teaching or publication are stored as securely as your clinical record.",
                  u"تصاویری که کلینیک تهیه می\u200Cکند متعلق به کلینیک است و برای استفاده از آن\u200Cها مبلغی به شما "
                  u"پرداخت نمی\u200Cشود. این تصاویر هرگز فروخته نمی\u200Cشوند و برای تبلیغ هیچ محصولی جز خدمات خود "
                  u"کلینیک به کار نمی\u200Cروند. تصاویری که برای آموزش یا انتشار استفاده می\u200Cشوند به همان اندازهٔ "
                  u"پروندهٔ بالینی امن نگهداری می\u200Cشوند."),
            field("withdrawal_note", FormFieldType::statement, false, "",
                  u"You may withdraw this permission at any time by telling the clinic in writing. From then on we "
                  u"will not use your images for any new purpose, and we will remove them from the clinic website and "
                  u"from the clinic's social media accounts within 30 days. Images already printed, or already shown "
                  u"in a lecture or published, cannot be recalled. Withdrawing permission does not affect your care, "
                  u"and the clinical images in your record are kept as part of it.",
                  u"هر زمان بخواهید می\u200Cتوانید با اطلاع کتبی به کلینیک این اجازه را پس بگیرید. از آن پس تصاویر شما "
                  u"برای هیچ کاربرد تازه\u200Cای استفاده نمی\u200Cشود و ظرف ۳۰ روز از وب\u200Cسایت و صفحه\u200Cهای "
                  u"کلینیک در شبکه\u200Cهای اجتماعی حذف می\u200Cشوند. تصاویری که پیش\u200Cتر چاپ شده، در سخنرانی نمایش "
                  u"داده شده یا منتشر شده\u200Cاند قابل بازگرداندن نیستند. پس گرفتن اجازه بر درمان شما اثری ندارد و "
                  u"تصاویر بالینی پرونده\u200Cتان همچنان بخشی از آن باقی می\u200Cماند."),
            field("permission_expiry", FormFieldType::date, false, "", u"This permission expires on",
                  u"تاریخ پایان اعتبار این اجازه", u"Optional. Leave it empty if you do not want the permission to expire.",
                  u"اختیاری است. اگر نمی\u200Cخواهید اجازه تاریخ پایان داشته باشد، خالی بگذارید."),
            field("release_acknowledgement", FormFieldType::acknowledge, true, "",
                  u"I have read and understood this form. I permit only the uses I have ticked above, and I understand "
                  u"that I can withdraw this permission in writing at any time.",
                  u"این فرم را خوانده\u200Cام و متوجه شده\u200Cام. تنها با مواردی که در بالا علامت زده\u200Cام موافقم "
                  u"و می\u200Cدانم هر زمان بخواهم می\u200Cتوانم این اجازه را به\u200Cصورت کتبی پس بگیرم."),
        }));

    forms.append(templateOf(
        "records_release", FormCategory::authorization, false, u"Authorization to Release or Transfer Dental Records",
        u"اجازهٔ ارائه یا انتقال پروندهٔ دندان\u200Cپزشکی",
        u"Written authorization to send your dental records to another dentist, clinic or person, or to request "
        u"records from elsewhere into this clinic.",
        u"اجازهٔ کتبی برای فرستادن پروندهٔ دندان\u200Cپزشکی شما به دندان\u200Cپزشک، کلینیک یا شخص دیگر، یا درخواست "
        u"پرونده از جای دیگر به این کلینیک.",
        {
            field("request_section", FormFieldType::section, false, "", u"The request", u"مشخصات درخواست"),
            field("direction", FormFieldType::choice, true, "", u"What should happen", u"چه کاری انجام شود", u"", u"",
                  {option("release_from_this_clinic",
                          u"Release my records from this clinic to the dentist, clinic or person named below",
                          u"پروندهٔ من از این کلینیک برای دندان\u200Cپزشک، کلینیک یا شخصی که در زیر نام برده شده "
                          u"فرستاده شود"),
                   option("request_into_this_clinic", u"Request my records from the dentist, clinic or person named below and add them to my record here",
                          u"پروندهٔ من از دندان\u200Cپزشک، کلینیک یا شخصی که در زیر نام برده شده درخواست و به پروندهٔ من "
                          u"در اینجا افزوده شود")}),
            field("purpose", FormFieldType::shortText, true, "", u"Purpose of this request",
                  u"هدف از این درخواست", u"For example: continuing care with a new dentist, a second opinion, an insurance claim, or a copy for yourself.",
                  u"برای نمونه: ادامهٔ درمان نزد دندان\u200Cپزشک جدید، نظر دوم، مطالبهٔ بیمه، یا نسخه\u200Cای برای "
                  u"خودتان."),
            field("other_party_section", FormFieldType::section, false, "", u"The other dentist, clinic or person",
                  u"دندان\u200Cپزشک، کلینیک یا شخص طرف مقابل"),
            field("other_party_name", FormFieldType::shortText, true, "", u"Name of the dentist, clinic or person",
                  u"نام دندان\u200Cپزشک، کلینیک یا شخص"),
            field("other_party_address", FormFieldType::shortText, false, "", u"Address", u"نشانی"),
            field("other_party_phone", FormFieldType::shortText, false, "", u"Phone", u"تلفن"),
            field("other_party_email", FormFieldType::shortText, false, "", u"Email", u"ایمیل",
                  u"Needed if you choose delivery by secure email.",
                  u"اگر تحویل از راه ایمیل امن را انتخاب می\u200Cکنید، لازم است."),
            field("scope_section", FormFieldType::section, false, "", u"What should be sent", u"چه چیزی فرستاده شود"),
            field("records_requested", FormFieldType::multiChoice, true, "", u"Records covered by this authorization",
                  u"مواردی که این اجازه شامل آن\u200Cهاست",
                  u"Choose the complete record to send everything, or tick only the parts you want released.",
                  u"اگر می\u200Cخواهید همه\u200Cچیز فرستاده شود گزینهٔ کل پرونده را انتخاب کنید؛ در غیر این صورت فقط "
                  u"بخش\u200Cهای موردنظر را علامت بزنید.",
                  {option("full_record", u"The complete record", u"کل پرونده"),
                   option("clinical_notes", u"Clinical notes", u"یادداشت\u200Cهای بالینی"),
                   option("radiographs_and_images", u"Radiographs and clinical images",
                          u"رادیوگرافی\u200Cها و تصاویر بالینی"),
                   option("treatment_plan_and_estimates", u"Treatment plan and cost estimates", u"طرح درمان و برآورد هزینه"),
                   option("billing_record", u"Billing record", u"سوابق مالی"),
                   option("referral_letter", u"Referral letter", u"نامهٔ ارجاع")}),
            field("delivery_method", FormFieldType::choice, true, "", u"How the records should be delivered",
                  u"شیوهٔ تحویل پرونده", u"", u"",
                  {option("secure_email", u"By secure email", u"با ایمیل امن"),
                   option("printed_collected", u"Printed copy, collected from the clinic",
                          u"نسخهٔ چاپی، دریافت حضوری از کلینیک"),
                   option("posted", u"Printed copy, sent by post", u"نسخهٔ چاپی، ارسال با پست"),
                   option("clinic_to_clinic", u"Sent directly to the other clinic", u"ارسال مستقیم به کلینیک مقابل")}),
            field("delivery_note", FormFieldType::statement, false, "",
                  u"Your records are sent only to the person or clinic named above and only in the way you have "
                  u"chosen. Before anything is released we check your identity, or the authority of the person acting "
                  u"for you. Email is sent through a secure, encrypted service; printed copies are handed only to you "
                  u"or to someone you have named, on proof of identity. Radiographs are sent as digital copies in "
                  u"their original quality. We keep a note of what was sent, to whom and when, in your record.",
                  u"پرونده\u200Cهای شما فقط برای شخص یا کلینیکی که در بالا نام برده شده و فقط به شیوه\u200Cای که "
                  u"انتخاب کرده\u200Cاید فرستاده می\u200Cشود. پیش از ارسال، هویت شما یا اختیار کسی را که از طرف شما "
                  u"اقدام می\u200Cکند بررسی می\u200Cکنیم. ایمیل از راه یک سرویس امن و رمزگذاری\u200Cشده فرستاده "
                  u"می\u200Cشود و نسخهٔ چاپی فقط با ارائهٔ مدرک شناسایی به خود شما یا کسی که معرفی کرده\u200Cاید تحویل "
                  u"می\u200Cشود. از آنچه فرستاده شده، گیرنده و زمان آن یادداشتی در پرونده\u200Cتان نگه می\u200Cداریم."),
            field("authorization_expiry", FormFieldType::date, false, "", u"This authorization expires on",
                  u"تاریخ پایان اعتبار این اجازه", u"Optional. If left empty, the authorization is treated as valid for one year from the day it is signed.",
                  u"اختیاری است. اگر خالی بماند، این اجازه یک سال از روز امضا معتبر در نظر گرفته می\u200Cشود."),
            field(
                "fees_and_revocation_note", FormFieldType::statement, false, "",
                u"The clinic keeps the original record. You receive copies, which are normally prepared within 14 "
                u"days. Copies for continuing care with another dentist are free; a reasonable fee for printing and "
                u"postage may apply to other requests, and we will tell you the amount first. You may revoke this "
                u"authorization in writing at any time before the records have been sent; records already released "
                u"cannot be recalled. Unless you give another date, this authorization expires one year after it is "
                u"signed.",
                u"اصل پرونده نزد کلینیک می\u200Cماند و شما نسخه\u200Cای از آن دریافت می\u200Cکنید که معمولاً ظرف ۱۴ روز "
                u"آماده می\u200Cشود. نسخه برای ادامهٔ درمان نزد دندان\u200Cپزشک دیگر رایگان است؛ برای درخواست\u200Cهای "
                u"دیگر ممکن است هزینهٔ معقول چاپ و پست دریافت شود که پیشاپیش به شما اعلام می\u200Cکنیم. تا پیش از ارسال "
                u"پرونده می\u200Cتوانید این اجازه را به\u200Cصورت کتبی لغو کنید؛ پرونده\u200Cای که فرستاده شده "
                u"بازگرداندنی نیست. اگر تاریخ دیگری تعیین نکنید، این اجازه یک سال پس از امضا منقضی می\u200Cشود."),
            field("authorization_acknowledgement", FormFieldType::acknowledge, true, "",
                  u"I am the patient, or the person legally entitled to act for the patient. I authorize the records "
                  u"ticked above to be sent in the way described, and I understand that I may revoke this "
                  u"authorization in writing.",
                  u"من بیمار هستم یا از نظر قانونی حق اقدام از طرف بیمار را دارم. با فرستادن مواردی که در بالا علامت "
                  u"زده\u200Cام، به همان شیوه\u200Cای که توضیح داده شد، موافقت می\u200Cکنم و می\u200Cدانم که "
                  u"می\u200Cتوانم این اجازه را به\u200Cصورت کتبی لغو کنم."),
        }));

    forms.append(templateOf(
        "minor_authorization", FormCategory::authorization, false, u"Authorization to Treat a Minor",
        u"اجازهٔ درمان کودک زیر سن قانونی",
        u"Records who holds legal authority to consent for the child and, when the guardian cannot attend, which adult "
        u"may accompany the child and agree to routine care.",
        u"ثبت می\u200Cکند چه کسی حق قانونی رضایت دادن برای کودک را دارد و اگر والد یا سرپرست نتواند حاضر شود، کدام "
        u"بزرگسال می\u200Cتواند کودک را همراهی کند و با درمان\u200Cهای معمول موافقت کند.",
        {
            field("child_section", FormFieldType::section, false, "", u"The child", u"مشخصات کودک"),
            field("minor_full_name", FormFieldType::shortText, true, "patient.fullName", u"Child's full name",
                  u"نام و نام خانوادگی کودک"),
            field("minor_date_of_birth", FormFieldType::date, true, "patient.dateOfBirth", u"Date of birth", u"تاریخ تولد"),
            field("guardian_section", FormFieldType::section, false, "", u"Parent or legal guardian",
                  u"والد یا سرپرست قانونی"),
            field("guardian_full_name", FormFieldType::shortText, true, "", u"Full name", u"نام و نام خانوادگی"),
            field("guardian_relationship", FormFieldType::choice, true, "", u"Legal relationship to the child",
                  u"نسبت قانونی با کودک",
                  u"Only a person who holds legal authority may consent to dental treatment for a child.",
                  u"فقط کسی که حق قانونی دارد می\u200Cتواند برای درمان دندان\u200Cپزشکی کودک رضایت بدهد.",
                  {option("mother", u"Mother", u"مادر"), option("father", u"Father", u"پدر"),
                   option("legal_guardian", u"Legal guardian appointed by a court",
                          u"سرپرست قانونیِ تعیین\u200Cشده از سوی دادگاه"),
                   option("other_legal_authority", u"Another person holding legal authority to consent",
                          u"شخص دیگری که حق قانونی رضایت دادن دارد")}),
            field("guardian_relationship_other", FormFieldType::shortText, false, "",
                  u"If you chose the last option, state your relationship and the authority you hold",
                  u"اگر گزینهٔ آخر را انتخاب کرده\u200Cاید، نسبت خود و مستند اختیارتان را بنویسید"),
            field("guardian_phone", FormFieldType::shortText, true, "",
                  u"Phone number the clinic can reach you on during the appointment",
                  u"شماره\u200Cای که در زمان نوبت در دسترس باشد"),
            field("custody_notes", FormFieldType::longText, false, "",
                  u"Custody arrangements or court orders the clinic should know about",
                  u"شرایط حضانت یا حکم دادگاه که کلینیک باید بداند",
                  u"For example an order that limits who may consent to treatment or who may collect the child.",
                  u"برای نمونه حکمی که تعیین می\u200Cکند چه کسی می\u200Cتواند رضایت بدهد یا کودک را تحویل بگیرد."),
            field("guardian_will_attend", FormFieldType::yesNo, true, "", u"Will you be present at the appointment?",
                  u"خودتان در نوبت حاضر خواهید بود؟", u"If yes, you do not need to complete the section below.",
                  u"اگر پاسخ مثبت است، نیازی به تکمیل بخش بعدی نیست."),
            field("accompanying_adult_section", FormFieldType::section, false, "",
                  u"Adult accompanying the child in your place", u"بزرگسالی که به\u200Cجای شما کودک را همراهی می\u200Cکند"),
            field("accompanying_adult_name", FormFieldType::shortText, false, "",
                  u"Full name of the accompanying adult", u"نام و نام خانوادگی همراه",
                  u"Please add how this adult is related to the child, for example grandmother, aunt or family friend.",
                  u"نسبت این فرد با کودک را هم بنویسید، برای نمونه مادربزرگ، خاله یا دوست خانوادگی."),
            field("accompanying_adult_phone", FormFieldType::shortText, false, "",
                  u"Phone number of the accompanying adult", u"شمارهٔ تماس همراه"),
            field(
                "scope_of_authority_note", FormFieldType::statement, false, "",
                u"The adult named above may bring your child to the clinic and agree, on your behalf, to routine "
                u"dental care: examinations, X-rays, cleaning, fluoride and fissure sealants, fillings, and emergency "
                u"treatment to relieve pain or infection, including local anaesthetic. They may also receive "
                u"information about your child's treatment and book further appointments. They may not agree on your "
                u"behalf to extractions other than in an emergency, to sedation or general anaesthesia, to orthodontic "
                u"treatment, or to any treatment with significant cost or risk; for these the clinic will contact you "
                u"first and ask for your own signed consent. If we cannot reach you when a decision is needed, we will "
                u"do only what is necessary to keep your child comfortable and safe, and explain it to you afterwards.",
                u"بزرگسالی که در بالا نام برده شده می\u200Cتواند کودک شما را به کلینیک بیاورد و از طرف شما با "
                u"درمان\u200Cهای معمول دندان\u200Cپزشکی موافقت کند: معاینه، رادیوگرافی، جرم\u200Cگیری، فلوراید و "
                u"شیارپوش، ترمیم دندان و درمان اورژانسی برای رفع درد یا عفونت، از جمله بی\u200Cحسی موضعی. او "
                u"می\u200Cتواند اطلاعات درمان کودک را دریافت کند و نوبت\u200Cهای بعدی را بگیرد. اما نمی\u200Cتواند از "
                u"طرف شما با کشیدن دندان جز در موارد اورژانسی، آرام\u200Cبخشی یا بی\u200Cهوشی عمومی، درمان ارتودنسی یا "
                u"هر درمان پرهزینه یا پرخطر موافقت کند؛ برای این موارد کلینیک نخست با شما تماس می\u200Cگیرد و رضایت "
                u"امضاشدهٔ خودتان را می\u200Cخواهد. اگر هنگام تصمیم\u200Cگیری به شما دسترسی نداشته باشیم، تنها آنچه "
                u"برای راحتی و ایمنی کودک لازم است انجام می\u200Cدهیم و بعداً برایتان توضیح می\u200Cدهیم."),
            field("responsibility_note", FormFieldType::statement, false, "",
                  u"You remain responsible for consent decisions and for the cost of your child's care, whoever brings "
                  u"the child to the appointment. Please make sure the accompanying adult knows your child's medical "
                  u"history and medicines, and tell us straight away if your contact details or custody arrangements "
                  u"change.",
                  u"هر کس کودک را به نوبت بیاورد، مسئولیت تصمیم\u200Cهای مربوط به رضایت و هزینهٔ درمان کودک با شماست. "
                  u"لطفاً مطمئن شوید همراه از سابقهٔ پزشکی و داروهای کودک آگاه است و اگر راه تماس یا شرایط حضانت تغییر "
                  u"کرد، بی\u200Cدرنگ به ما خبر دهید."),
            field("authorization_acknowledgement", FormFieldType::acknowledge, true, "",
                  u"I confirm that I hold legal authority to consent to dental treatment for this child, that the "
                  u"information above is correct, and that I authorize the care described. This authorization stays in "
                  u"force until I change or withdraw it in writing.",
                  u"تأیید می\u200Cکنم که حق قانونی رضایت دادن برای درمان دندان\u200Cپزشکی این کودک را دارم، اطلاعات "
                  u"بالا درست است و با درمان\u200Cهایی که توضیح داده شد موافقم. این اجازه تا زمانی که به\u200Cصورت "
                  u"کتبی آن را تغییر ندهم یا پس نگیرم معتبر است."),
        }));

    forms.append(templateOf(
        "assignment_of_benefits", FormCategory::authorization, false,
        u"Insurance Assignment of Benefits and Claim Authorization", u"واگذاری مزایای بیمه و اجازهٔ ارسال مطالبات",
        u"Authorizes the clinic to submit insurance claims on the patient's behalf, release the clinical information "
        u"needed to assess them, and receive the benefits directly, while confirming that whatever the insurer does "
        u"not pay remains the patient's responsibility.",
        u"به کلینیک اجازه می\u200Cدهد مطالبات را از طرف بیمار به بیمه بفرستد، اطلاعات لازم برای بررسی مطالبه را در "
        u"اختیار بیمه بگذارد و سهم بیمه را مستقیم دریافت کند؛ در ضمن روشن می\u200Cکند هرچه بیمه نپردازد بر عهدهٔ بیمار "
        u"است.",
        {
            field("insurance_details_section", FormFieldType::section, false, "", u"Insurance details", u"اطلاعات بیمه"),
            field("insurer_name", FormFieldType::shortText, true, "", u"Insurer or benefit scheme",
                  u"شرکت بیمه یا طرح درمانی", u"The name exactly as it appears on the insurance card.",
                  u"همان نامی که روی کارت بیمه نوشته شده است."),
            field("policy_number", FormFieldType::shortText, true, "", u"Policy or member number",
                  u"شمارهٔ بیمه\u200Cنامه یا شمارهٔ عضویت"),
            field("group_number", FormFieldType::shortText, false, "", u"Group number", u"شمارهٔ گروه",
                  u"Only if the cover is provided through an employer or another group.",
                  u"فقط اگر بیمه از طریق کارفرما یا یک گروه سازمانی برقرار شده است."),
            field("policyholder_name", FormFieldType::shortText, true, "", u"Policy holder's full name",
                  u"نام و نام خانوادگی بیمه\u200Cگذار اصلی",
                  u"The person the policy is issued to, who may not be the patient.",
                  u"کسی که بیمه\u200Cنامه به نام اوست و ممکن است خود بیمار نباشد."),
            field("policyholder_relationship", FormFieldType::choice, true, "",
                  u"Policy holder's relationship to the patient", u"نسبت بیمه\u200Cگذار با بیمار", u"", u"",
                  {option("self", u"The patient themself", u"خودِ بیمار"), option("spouse", u"Spouse or partner", u"همسر"),
                   option("parent", u"Parent or legal guardian", u"پدر، مادر یا قیم قانونی"),
                   option("child", u"Son or daughter", u"فرزند"),
                   option("employer", u"Employer or organization", u"کارفرما یا سازمان"),
                   option("other", u"Other", u"سایر")}),
            field("has_secondary_policy", FormFieldType::yesNo, true, "", u"Is there a second or supplementary policy?",
                  u"بیمهٔ دوم یا تکمیلی دارید؟"),
            field("secondary_policy_details", FormFieldType::longText, false, "", u"Details of the second policy",
                  u"اطلاعات بیمهٔ دوم",
                  u"If yes, give the insurer, the policy or member number, and the policy holder's name.",
                  u"اگر بله، نام شرکت بیمه، شمارهٔ بیمه\u200Cنامه و نام بیمه\u200Cگذار را بنویسید."),
            field("authorization_section", FormFieldType::section, false, "",
                  u"Authorization and financial responsibility", u"مجوزها و مسئولیت مالی"),
            field("claim_submission_statement", FormFieldType::statement, false, "",
                  u"I authorize the clinic to submit claims for my treatment to the insurer or benefit scheme named "
                  u"above on my behalf, and to release to that insurer, and to any administrator acting for it, the "
                  u"clinical and billing information reasonably needed to assess and pay those claims. This may "
                  u"include treatment records, radiographs, clinical photographs, charts and invoices. I understand "
                  u"that the clinic will release only what the insurer needs for this purpose, and that this "
                  u"authorization covers claims for treatment already provided and for treatment I receive while it "
                  u"remains in force. A copy of this authorization is as valid as the original.",
                  u"به کلینیک اجازه می\u200Cدهم مطالبات درمان مرا از طرف من به شرکت بیمه یا طرح درمانی نام\u200Cبرده "
                  u"در بالا بفرستد و اطلاعات بالینی و مالی لازم برای بررسی و پرداخت این مطالبات را در اختیار آن بیمه و "
                  u"هر نهادی که از طرف آن اقدام می\u200Cکند بگذارد. این اطلاعات ممکن است شامل سوابق درمان، رادیوگرافی، "
                  u"عکس\u200Cهای بالینی، چارت دندانی و صورت\u200Cحساب\u200Cها باشد. می\u200Cدانم کلینیک فقط آنچه را "
                  u"بیمه برای این منظور لازم دارد ارائه می\u200Cکند و این اجازه شامل درمان\u200Cهای انجام\u200Cشده و "
                  u"درمان\u200Cهایی است که تا زمان اعتبار آن دریافت می\u200Cکنم. رونوشت این اجازه\u200Cنامه به اندازهٔ "
                  u"اصل آن معتبر است."),
            field("direct_payment_statement", FormFieldType::statement, false, "",
                  u"I assign to the clinic the benefits payable under this policy for the treatment I receive, and I "
                  u"direct the insurer to pay those benefits directly to the clinic instead of to me. If the insurer "
                  u"pays me by mistake, I will pass the payment to the clinic promptly.",
                  u"مزایای قابل پرداخت این بیمه\u200Cنامه برای درمان\u200Cهایی را که دریافت می\u200Cکنم به کلینیک "
                  u"واگذار می\u200Cکنم و از بیمه می\u200Cخواهم این مبالغ را به\u200Cجای من مستقیم به کلینیک بپردازد. "
                  u"اگر بیمه اشتباهاً به من پرداخت کند، مبلغ را بی\u200Cدرنگ به کلینیک می\u200Cدهم."),
            field("estimate_statement", FormFieldType::statement, false, "",
                  u"Any figure the clinic gives me for what my insurance will cover is an estimate based on the "
                  u"information available at the time. The insurer makes the final decision on what it pays, and that "
                  u"decision can depend on waiting periods, annual limits, exclusions, the frequency of treatment and "
                  u"the insurer's own fee schedule. The clinic cannot guarantee payment by the insurer and is not "
                  u"responsible for its decisions. If I want more certainty, I can ask the clinic to seek the "
                  u"insurer's approval before treatment starts, although this may delay my care.",
                  u"هر رقمی که کلینیک دربارهٔ سهم بیمه به من می\u200Cگوید برآوردی است بر پایهٔ اطلاعاتی که در آن زمان در "
                  u"دسترس است. تصمیم نهایی دربارهٔ مبلغ پرداختی با بیمه است و ممکن است به دورهٔ انتظار، سقف سالانه، "
                  u"موارد استثنا، تعداد دفعات درمان و تعرفهٔ خود بیمه بستگی داشته باشد. کلینیک پرداخت بیمه را تضمین "
                  u"نمی\u200Cکند و مسئول تصمیم\u200Cهای آن نیست. اگر اطمینان بیشتری بخواهم، می\u200Cتوانم از کلینیک "
                  u"بخواهم پیش از شروع درمان تأیید بیمه را بگیرد، هرچند ممکن است درمانم به تأخیر بیفتد."),
            field("patient_responsibility_statement", FormFieldType::statement, false, "",
                  u"I understand that my agreement for payment is with the clinic, not with my insurer. I am "
                  u"responsible for any part of the fee that the insurer does not pay, including my share of the cost, "
                  u"amounts above the insurer's limits, treatment the insurer excludes or declines, and any claim that "
                  u"is rejected or not settled within 90 days. If the insurer later asks for money back from the "
                  u"clinic because a claim was paid in error, that amount also becomes payable by me. The clinic will "
                  u"tell me when a claim is rejected and, where it can, help me appeal.",
                  u"می\u200Cدانم که توافق پرداخت من با کلینیک است، نه با بیمه. پرداخت هر بخشی از هزینه که بیمه نپردازد "
                  u"بر عهدهٔ من است، از جمله سهم خودم، مبالغ بیش از سقف بیمه، درمان\u200Cهایی که بیمه پوشش نمی\u200Cدهد "
                  u"یا رد می\u200Cکند و هر مطالبه\u200Cای که رد شود یا ظرف ۹۰ روز تسویه نشود. اگر بیمه بعداً به دلیل "
                  u"پرداخت اشتباه مبلغی را از کلینیک پس بگیرد، آن مبلغ نیز بر عهدهٔ من است. کلینیک رد شدن مطالبه را به "
                  u"من اطلاع می\u200Cدهد و در صورت امکان در اعتراض کمکم می\u200Cکند."),
            field("notify_changes_statement", FormFieldType::statement, false, "",
                  u"I will tell the clinic promptly if my cover changes, ends, or is replaced by another policy, and I "
                  u"understand that treatment claimed under a policy that was no longer valid on the date of service "
                  u"becomes payable by me in full.",
                  u"اگر پوشش بیمه\u200Cام تغییر کند، پایان یابد یا بیمهٔ دیگری جای آن را بگیرد، بی\u200Cدرنگ به کلینیک "
                  u"خبر می\u200Cدهم و می\u200Cدانم هزینهٔ درمانی که با بیمه\u200Cنامهٔ نامعتبر در روز درمان مطالبه شده، "
                  u"به\u200Cطور کامل بر عهدهٔ من است."),
            field("acknowledgment", FormFieldType::acknowledge, true, "",
                  u"I have read and understood this authorization. I confirm that the insurance details I have given "
                  u"are accurate and complete, and I agree to the assignment of benefits and to the financial "
                  u"responsibility described above.",
                  u"این متن را خوانده\u200Cام و فهمیده\u200Cام. تأیید می\u200Cکنم اطلاعات بیمه\u200Cای که داده\u200Cام "
                  u"درست و کامل است و با واگذاری مزایا به کلینیک و با مسئولیت مالیِ گفته\u200Cشده موافقم."),
        }));

    forms.append(templateOf(
        "treatment_refusal", FormCategory::clinical, false, u"Informed Refusal of Recommended Treatment",
        u"امتناع آگاهانه از درمان پیشنهادی",
        u"Records that a patient has declined treatment the clinic recommended: what was recommended, what was "
        u"explained, why the patient is declining, and that the patient understands and accepts the likely "
        u"consequences.",
        u"ثبت می\u200Cکند که بیمار درمان پیشنهادی کلینیک را نپذیرفته است: چه درمانی پیشنهاد شده، چه چیزی توضیح داده "
        u"شده، دلیل نپذیرفتن چیست و اینکه بیمار پیامدهای احتمالی را می\u200Cداند و مسئولیت آن را می\u200Cپذیرد.",
        {
            field("recommendation_section", FormFieldType::section, false, "", u"What was recommended",
                  u"درمان پیشنهادشده"),
            field("recommended_treatment", FormFieldType::longText, true, "", u"Treatment recommended by the clinic",
                  u"درمانی که کلینیک پیشنهاد کرده است",
                  u"Describe the finding and the treatment proposed for it, in the words used with the patient.",
                  u"یافتهٔ بالینی و درمان پیشنهادی برای آن را با همان زبانی که با بیمار صحبت شده بنویسید."),
            field("tooth_or_area", FormFieldType::shortText, true, "", u"Tooth or area concerned",
                  u"دندان یا ناحیهٔ مورد نظر", u"For example: tooth 46, upper right quadrant, lower front gums.",
                  u"برای مثال: دندان ۴۶، ربع بالا راست، لثهٔ دندان\u200Cهای جلوی پایین."),
            field("decision_section", FormFieldType::section, false, "", u"The patient's decision", u"تصمیم بیمار"),
            field("reason_for_refusal", FormFieldType::choice, true, "", u"Main reason for declining",
                  u"دلیل اصلی نپذیرفتن درمان", u"", u"",
                  {option("cost", u"Cost", u"هزینه"),
                   option("fear", u"Fear or anxiety about the treatment", u"ترس یا اضطراب از درمان"),
                   option("time", u"Not enough time right now", u"نداشتن وقت کافی در حال حاضر"),
                   option("second_opinion", u"Wants a second opinion", u"می\u200Cخواهد نظر پزشک دیگری را هم بداند"),
                   option("not_necessary", u"Does not believe the treatment is necessary",
                          u"لازم بودن این درمان را قبول ندارد"),
                   option("other", u"Other reason", u"دلیل دیگر")}),
            field("reason_detail", FormFieldType::longText, false, "", u"In the patient's own words",
                  u"توضیح بیمار به زبان خودش",
                  u"Any detail that helps the clinic understand the decision or address it later.",
                  u"هر توضیحی که به درک این تصمیم یا پیگیری بعدی آن کمک کند."),
            field("what_was_explained", FormFieldType::multiChoice, true, "",
                  u"What was explained to the patient before the decision",
                  u"آنچه پیش از این تصمیم برای بیمار توضیح داده شد",
                  u"Tick everything that was actually covered in the discussion.",
                  u"هر موردی را که واقعاً در گفت\u200Cوگو مطرح شده علامت بزنید.",
                  {option("diagnosis", u"The diagnosis and what was found on examination", u"تشخیص و آنچه در معاینه دیده شد"),
                   option("proposed_treatment", u"The recommended treatment and what it involves",
                          u"درمان پیشنهادی و مراحل آن"),
                   option("risks_of_delay", u"What is likely to happen if it is not treated",
                          u"آنچه احتمالاً در صورت درمان\u200Cنشدن پیش می\u200Cآید"),
                   option("alternatives", u"The alternatives, including doing nothing",
                          u"گزینه\u200Cهای جایگزین، از جمله انجام\u200Cندادن هیچ درمانی"),
                   option("cost_estimate", u"The estimated cost and the payment options available",
                          u"برآورد هزینه و روش\u200Cهای پرداخت"),
                   option("questions_answered", u"The patient's questions were invited and answered",
                          u"از بیمار پرسش خواسته شد و به پرسش\u200Cهایش پاسخ داده شد")}),
            field("free_choice_statement", FormFieldType::statement, false, "",
                  u"The clinic has examined me and explained what was found, the treatment recommended for it, why it "
                  u"is recommended now, and the alternatives open to me, including doing nothing. I have had the "
                  u"opportunity to ask questions, and to take time to think or to seek a second opinion. No one has "
                  u"pressured me into this decision. I understand that I can discuss it again with the clinic at any "
                  u"time, and that refusing this treatment does not prevent me from receiving any other care the "
                  u"clinic offers.",
                  u"کلینیک مرا معاینه کرده و آنچه یافته شده، درمان پیشنهادی، دلیل پیشنهاد آن در این زمان و "
                  u"گزینه\u200Cهای دیگر، از جمله انجام ندادن هیچ درمانی، را برایم توضیح داده است. فرصت پرسیدن، فکر "
                  u"کردن یا گرفتن نظر دوم را داشته\u200Cام و کسی مرا برای این تصمیم تحت فشار نگذاشته است. می\u200Cدانم "
                  u"هر زمان بخواهم می\u200Cتوانم دوباره با کلینیک دربارهٔ آن گفت\u200Cوگو کنم و نپذیرفتن این درمان مانع "
                  u"دریافت خدمات دیگر کلینیک نمی\u200Cشود."),
            field("consequences_statement", FormFieldType::statement, false, "",
                  u"I understand that leaving this condition untreated usually allows it to get worse, and that the "
                  u"following are realistic outcomes rather than remote possibilities: pain that may come on suddenly "
                  u"and at an inconvenient time; infection or an abscess, which can spread to the surrounding bone and "
                  u"tissues and, rarely, become a serious risk to general health; further decay or fracture of the "
                  u"tooth; loss of the supporting gum and bone; loss of the tooth, or of neighbouring teeth; and a "
                  u"need for more complex, longer and more expensive treatment later, with a less predictable result. "
                  u"Some of these changes cannot be reversed. I understand that the clinic cannot tell me how quickly "
                  u"this will happen, and that an emergency visit may still only be able to relieve pain rather than "
                  u"fix the problem. If I notice swelling, fever or difficulty swallowing or breathing, I will seek "
                  u"care at once.",
                  u"می\u200Cدانم درمان\u200Cنکردن این وضعیت معمولاً باعث بدتر شدن آن می\u200Cشود و موارد زیر پیامدهایی "
                  u"واقعی\u200Cاند نه احتمال\u200Cهایی دور: دردی که ممکن است ناگهان و در زمانی نامناسب شروع شود؛ عفونت "
                  u"یا آبسه که می\u200Cتواند به استخوان و بافت\u200Cهای اطراف گسترش یابد و به\u200Cندرت سلامت عمومی را "
                  u"به\u200Cطور جدی به خطر اندازد؛ پوسیدگی یا شکستگی بیشتر دندان؛ از دست رفتن لثه و استخوان نگهدارنده؛ "
                  u"از دست دادن همین دندان یا دندان\u200Cهای مجاور؛ و نیاز به درمانی پیچیده\u200Cتر، طولانی\u200Cتر و "
                  u"پرهزینه\u200Cتر در آینده با نتیجه\u200Cای کمتر قابل پیش\u200Cبینی. برخی از این تغییرها "
                  u"برگشت\u200Cناپذیرند. می\u200Cدانم کلینیک نمی\u200Cتواند بگوید این روند با چه سرعتی پیش می\u200Cرود "
                  u"و ممکن است مراجعهٔ اورژانسی فقط درد را کم کند. اگر تورم، تب یا سختی بلع یا تنفس پیدا کنم، "
                  u"بی\u200Cدرنگ مراجعه می\u200Cکنم."),
            field("may_return_statement", FormFieldType::statement, false, "",
                  u"This decision is mine and I can change it. If I decide later that I would like the recommended "
                  u"treatment, I can contact the clinic and we will re-examine the area, because the condition and the "
                  u"treatment needed may have changed in the meantime. Fees quoted today may not apply then. I "
                  u"understand that this form will be kept in my clinical record, and that the clinic will go on "
                  u"recording the condition at my future visits.",
                  u"این تصمیم با خود من است و می\u200Cتوانم آن را تغییر دهم. اگر بعداً بخواهم درمان پیشنهادی را انجام "
                  u"دهم، می\u200Cتوانم با کلینیک تماس بگیرم تا ناحیه دوباره معاینه شود، زیرا ممکن است تا آن زمان وضعیت "
                  u"و درمان لازم تغییر کرده باشد. هزینه\u200Cای که امروز اعلام شده ممکن است در آن زمان معتبر نباشد. "
                  u"می\u200Cدانم این فرم در پروندهٔ بالینی من نگهداری می\u200Cشود و کلینیک در مراجعه\u200Cهای بعدی "
                  u"همچنان این وضعیت را ثبت می\u200Cکند."),
            field("remind_me_later", FormFieldType::yesNo, true, "",
                  u"Would you like the clinic to remind you about this recommendation later?",
                  u"مایلید کلینیک بعداً این پیشنهاد درمانی را به شما یادآوری کند؟",
                  u"We would contact you once, after a reasonable interval, to ask whether you want to reconsider.",
                  u"یک\u200Cبار و پس از مدتی مناسب با شما تماس می\u200Cگیریم تا بپرسیم آیا مایل به تجدیدنظر هستید."),
            field("acknowledgment", FormFieldType::acknowledge, true, "",
                  u"I have read and understood this form. I am refusing the recommended treatment at this time, and I "
                  u"accept responsibility for the consequences of that decision, including any harm caused by the "
                  u"delay. I do not hold the clinic or its clinicians responsible for problems that arise because this "
                  u"condition was left untreated.",
                  u"این فرم را خوانده\u200Cام و فهمیده\u200Cام. در حال حاضر درمان پیشنهادی را نمی\u200Cپذیرم و مسئولیت "
                  u"پیامدهای این تصمیم، از جمله آسیب\u200Cهایی که بر اثر تأخیر پدید می\u200Cآید، بر عهدهٔ خودم است. "
                  u"کلینیک و درمانگران آن را در قبال مشکلاتی که از درمان\u200Cنشدن این وضعیت ناشی می\u200Cشود مسئول "
                  u"نمی\u200Cدانم."),
        }));

    forms.append(templateOf(
        "post_op_instructions", FormCategory::clinical, false, u"Post-Operative Instructions and Acknowledgment",
        u"دستورهای پس از عمل و تأیید دریافت",
        u"Aftercare instructions to hand to a patient following an extraction or oral surgery: bleeding, protecting "
        u"the clot, swelling, what to eat, medicines, mouth care, what is normal, and the warning signs that mean they "
        u"must call. Records that the instructions were explained and a copy given.",
        u"دستورهای مراقبت پس از کشیدن دندان یا جراحی دهان که به بیمار داده می\u200Cشود: کنترل خونریزی، محافظت از لختهٔ "
        u"خون، تورم، تغذیه، داروها، بهداشت دهان، آنچه طبیعی است و نشانه\u200Cهایی که باید بی\u200Cدرنگ تماس بگیرد. ثبت "
        u"می\u200Cکند که این دستورها توضیح داده شده و یک نسخه به بیمار داده شده است.",
        {
            field("procedure_performed", FormFieldType::shortText, true, "", u"Procedure performed", u"درمانی که انجام شد",
                  u"For example: extraction of tooth 36, surgical removal of a wisdom tooth, implant placement.",
                  u"برای مثال: کشیدن دندان ۳۶، جراحی دندان عقل، کاشت ایمپلنت."),
            field("procedure_date", FormFieldType::date, true, "date.today", u"Date of the procedure",
                  u"تاریخ انجام درمان"),
            field("first_day_section", FormFieldType::section, false, "", u"The first 24 hours", u"۲۴ ساعت نخست"),
            field(
                "bleeding_statement", FormFieldType::statement, false, "",
                u"Bite firmly and continuously on the gauze placed over the site for 45 to 60 minutes, then remove it. "
                u"A little oozing and pink-stained saliva are normal for the rest of the day. If the site is still "
                u"bleeding, fold a clean damp gauze or a moistened tea bag, place it directly over the socket and bite "
                u"for another 30 minutes, sitting upright and keeping calm. Do not keep checking the site, as this "
                u"restarts the bleeding. Rest with your head raised on an extra pillow tonight. If bright red bleeding "
                u"continues after two attempts with firm pressure, contact the clinic.",
                u"گازی را که روی محل گذاشته شده ۴۵ تا ۶۰ دقیقه محکم و بدون وقفه گاز بگیرید و سپس بردارید. کمی تراوش "
                u"خون و بزاق صورتی\u200Cرنگ تا پایان روز طبیعی است. اگر خونریزی ادامه داشت، یک گاز تمیز و مرطوب یا یک "
                u"کیسهٔ چای خیس را تا کنید، مستقیم روی محل بگذارید و ۳۰ دقیقهٔ دیگر در حالت نشسته و آرام گاز بگیرید. "
                u"مرتب محل را نگاه نکنید، چون خونریزی دوباره شروع می\u200Cشود. امشب سرتان را با یک بالش اضافه بالاتر "
                u"نگه دارید. اگر پس از دو بار فشار محکم خونریزی قرمز روشن ادامه یافت، با کلینیک تماس بگیرید."),
            field("clot_statement", FormFieldType::statement, false, "",
                  u"For the first 24 hours do not rinse, do not spit, do not smoke, do not drink through a straw, and "
                  u"do not use mouthwash. A blood clot forms in the socket and is the foundation of healing; suction, "
                  u"rinsing and smoking can dislodge it and cause a painful dry socket. Avoid alcohol and hot drinks "
                  u"today, and avoid strenuous exercise for 48 hours, as raised blood pressure can restart bleeding. "
                  u"If you smoke, stop for at least 72 hours if you possibly can. Do not poke the area with your "
                  u"tongue, fingers or toothpicks. From the second day, rinse gently with warm salt water after meals.",
                  u"در ۲۴ ساعت نخست دهان را نشویید، تف نکنید، سیگار نکشید، با نی ننوشید و از دهان\u200Cشویه استفاده "
                  u"نکنید. لختهٔ خونی که در حفره تشکیل می\u200Cشود پایهٔ ترمیم است و مکیدن، شست\u200Cوشو و سیگار "
                  u"می\u200Cتواند آن را جابه\u200Cجا کند و باعث حفرهٔ خشک دردناک شود. امروز از نوشیدنی\u200Cهای داغ و "
                  u"الکل و تا ۴۸ ساعت از ورزش سنگین پرهیز کنید، چون بالا رفتن فشار خون می\u200Cتواند خونریزی را دوباره "
                  u"شروع کند. اگر سیگار می\u200Cکشید، در صورت امکان دست\u200Cکم ۷۲ ساعت آن را کنار بگذارید. با زبان، "
                  u"انگشت یا خلال دندان به محل دست نزنید. از روز دوم پس از غذا دهان را آرام با آب نمک ولرم بشویید."),
            field("care_section", FormFieldType::section, false, "", u"Swelling, food, medicines and mouth care",
                  u"تورم، تغذیه، دارو و بهداشت دهان"),
            field(
                "swelling_statement", FormFieldType::statement, false, "",
                u"On the first day, wrap an ice pack in a cloth and hold it against the outside of your face over the "
                u"area, 20 minutes on and 20 minutes off. Swelling usually increases for two to three days and then "
                u"goes down. From the third day, warm compresses help it settle faster. Keep your head raised when "
                u"lying down for the first two nights. Some bruising may appear and will fade over a week or so. If "
                u"the swelling is still increasing after the third day, becomes hard and hot, or is accompanied by "
                u"fever, contact the clinic, as this can be a sign of infection.",
                u"در روز نخست یک کیسهٔ یخ را در پارچه بپیچید و روی صورت، بالای ناحیهٔ درمان، بگذارید؛ ۲۰ دقیقه بگذارید و "
                u"۲۰ دقیقه بردارید. تورم معمولاً تا دو سه روز بیشتر می\u200Cشود و سپس فروکش می\u200Cکند. از روز سوم "
                u"کمپرس گرم به کاهش سریع\u200Cتر آن کمک می\u200Cکند. دو شب نخست هنگام خوابیدن سرتان را بالاتر نگه "
                u"دارید. ممکن است کبودی پیدا شود که طی حدود یک هفته از بین می\u200Cرود. اگر تورم پس از روز سوم همچنان "
                u"بیشتر شد، سفت و داغ شد یا با تب همراه بود، با کلینیک تماس بگیرید، چون ممکن است نشانهٔ عفونت باشد."),
            field(
                "eating_statement", FormFieldType::statement, false, "",
                u"Eat and drink as usual in quantity, but keep to soft, cool or lukewarm food for the first day: "
                u"yoghurt, soup that is not hot, mashed potato, eggs, rice and soft cooked vegetables. Do not eat "
                u"until the numbness has worn off, so that you do not bite your cheek, lip or tongue. Chew on the "
                u"other side for several days. Avoid hard, crunchy, spicy and very hot food, and small seeds or grains "
                u"that can lodge in the socket, for at least a week. Drink plenty of water, and do not skip meals, as "
                u"eating well helps you heal.",
                u"به اندازهٔ معمول بخورید و بنوشید، اما در روز نخست غذای نرم، خنک یا ولرم مانند ماست، سوپ نه\u200Cچندان "
                u"داغ، پورهٔ سیب\u200Cزمینی، تخم\u200Cمرغ، برنج و سبزی پخته و نرم بخورید. تا بی\u200Cحسی از بین نرفته "
                u"چیزی نخورید تا گونه، لب یا زبانتان را گاز نگیرید. چند روز با سمت دیگر دهان بجوید. دست\u200Cکم یک "
                u"هفته از غذای سفت، ترد، تند و بسیار داغ و دانه\u200Cهای ریزی که ممکن است در حفره گیر کنند پرهیز کنید. "
                u"آب فراوان بنوشید و وعده\u200Cهای غذایی را حذف نکنید؛ تغذیهٔ خوب به ترمیم کمک می\u200Cکند."),
            field(
                "medicines_statement", FormFieldType::statement, false, "",
                u"Take your pain relief as directed, and take the first dose before the anesthetic has fully worn off "
                u"rather than waiting for the pain to build. Unless we have told you otherwise, ibuprofen and "
                u"paracetamol can be taken together or alternated; do not exceed the dose on the packet or the one we "
                u"gave you. If you were prescribed an antibiotic, take the whole course at the times given, even if "
                u"you feel better. Do not take aspirin for pain unless your doctor prescribed it for another reason. "
                u"Do not drive or drink alcohol if your medicine makes you drowsy. Continue your usual medicines "
                u"unless we have advised otherwise.",
                u"مسکن را طبق دستور مصرف کنید و نخستین نوبت آن را پیش از آنکه بی\u200Cحسی کاملاً از بین برود بخورید و "
                u"منتظر شدید شدن درد نمانید. اگر دستور دیگری نداده\u200Cایم، ایبوپروفن و استامینوفن را می\u200Cتوان با "
                u"هم یا به\u200Cتناوب مصرف کرد؛ از مقدار نوشته\u200Cشده روی جعبه یا مقداری که ما گفته\u200Cایم بیشتر "
                u"نخورید. اگر آنتی\u200Cبیوتیک برایتان تجویز شده، حتی اگر بهتر شدید، دورهٔ آن را کامل و در "
                u"ساعت\u200Cهای تعیین\u200Cشده مصرف کنید. برای درد آسپرین نخورید مگر آنکه پزشکتان به دلیل دیگری تجویز "
                u"کرده باشد. اگر دارو خواب\u200Cآلودتان می\u200Cکند رانندگی نکنید. داروهای همیشگی خود را ادامه دهید."),
            field("oral_hygiene_statement", FormFieldType::statement, false, "",
                  u"Carry on brushing the rest of your mouth normally, starting the evening of the procedure: a clean "
                  u"mouth heals faster. Brush gently near the site and avoid touching the socket itself for the first "
                  u"few days. From the day after the procedure, rinse gently with a glass of warm water containing "
                  u"half a teaspoon of salt after each meal and before bed, for about a week, letting the water fall "
                  u"from your mouth rather than spitting. If you were given a syringe to clean the socket, start using "
                  u"it only when we tell you to.",
                  u"از شب روز درمان مسواک زدن بقیهٔ دهان را به\u200Cطور معمول ادامه دهید؛ دهان تمیز سریع\u200Cتر ترمیم "
                  u"می\u200Cشود. نزدیک محل درمان آرام مسواک بزنید و چند روز نخست به خود حفره دست نزنید. از روز پس از "
                  u"درمان، حدود یک هفته پس از هر وعدهٔ غذا و پیش از خواب، دهان را آرام با یک لیوان آب ولرم که نیم قاشق "
                  u"چای\u200Cخوری نمک در آن حل شده بشویید و به\u200Cجای تف کردن بگذارید آب از دهانتان بیرون بریزد. اگر "
                  u"سرنگی برای شست\u200Cوشوی حفره به شما داده\u200Cایم، فقط از زمانی که می\u200Cگوییم از آن استفاده "
                  u"کنید."),
            field("normal_and_warning_section", FormFieldType::section, false, "",
                  u"What is normal, and when to call us", u"چه چیزی طبیعی است و چه زمانی تماس بگیرید"),
            field("normal_healing_statement", FormFieldType::statement, false, "",
                  u"Expect swelling that peaks around the second or third day and then settles; bruising of the cheek "
                  u"or jaw that may only appear a day or two later and often looks worse than it feels; stiffness that "
                  u"makes it hard to open wide for several days; a sore throat or aching neighboring teeth; and a "
                  u"slightly raised temperature on the first evening. Small bone fragments may work their way out over "
                  u"the following weeks. All of this is part of normal healing.",
                  u"تورمی که حدود روز دوم یا سوم به بیشترین حد می\u200Cرسد و سپس فروکش می\u200Cکند، کبودی گونه یا فک "
                  u"که ممکن است یکی دو روز بعد پیدا شود، خشکی فک که تا چند روز باز کردن کامل دهان را سخت می\u200Cکند، "
                  u"گلودرد یا درد دندان\u200Cهای مجاور و تب خفیف در شب نخست طبیعی است. ممکن است تکه\u200Cهای کوچک "
                  u"استخوان طی هفته\u200Cهای بعد بیرون بیایند. همهٔ این\u200Cها بخشی از ترمیم طبیعی است."),
            field("warning_signs_statement", FormFieldType::statement, false, "",
                  u"Contact the clinic without delay if any of these happens: bleeding that does not stop after two "
                  u"rounds of firm pressure on gauze for 30 minutes each; pain that gets worse rather than better "
                  u"after the third day, especially a deep throbbing pain that spreads to the ear, with a bad taste or "
                  u"smell, which can mean a dry socket; swelling that is still increasing after the third day or "
                  u"spreads towards the eye or down the neck; a fever above 38 degrees, chills or feeling generally "
                  u"unwell; pus or a persistent foul taste; numbness of the lip, chin or tongue that has not worn off "
                  u"by the next day; or a feeling that air or fluid passes between your mouth and nose after an upper "
                  u"tooth was removed. Go to a hospital emergency department at once, without waiting for the clinic, "
                  u"if you have difficulty breathing or swallowing, swelling that is closing your eye or spreading "
                  u"quickly, or a reaction to a medicine such as a rash, swollen lips or wheezing. Outside opening "
                  u"hours, use the emergency number given to you on this form.",
                  u"اگر یکی از این موارد پیش آمد، بی\u200Cدرنگ با کلینیک تماس بگیرید: خونریزی که پس از دو نوبت فشار "
                  u"محکم روی گاز، هر بار ۳۰ دقیقه، بند نیاید؛ دردی که پس از روز سوم به\u200Cجای بهتر شدن بدتر شود، "
                  u"به\u200Cویژه درد عمیق و ضربان\u200Cدار که به گوش می\u200Cزند و با بو یا مزهٔ بد همراه است و ممکن "
                  u"است نشانهٔ حفرهٔ خشک باشد؛ تورمی که پس از روز سوم همچنان بیشتر شود یا به سمت چشم یا گردن گسترش یابد؛ "
                  u"تب بالای ۳۸ درجه، لرز یا احساس ناخوشی عمومی؛ چرک یا مزهٔ بد پایدار؛ بی\u200Cحسی لب، چانه یا زبان که "
                  u"تا روز بعد از بین نرود؛ یا احساس عبور هوا یا مایع میان دهان و بینی پس از کشیدن دندان بالا. اگر "
                  u"تنفس یا بلع برایتان سخت شد، تورم چشمتان را بست یا به\u200Cسرعت گسترش یافت، یا به دارویی واکنش نشان "
                  u"دادید، مانند کهیر، تورم لب یا خس\u200Cخس سینه، بدون انتظار برای کلینیک فوراً به اورژانس بیمارستان "
                  u"بروید. خارج از ساعت کاری با شمارهٔ اضطراری این فرم تماس بگیرید."),
            field("emergency_contact_number", FormFieldType::shortText, true, "",
                  u"Emergency contact number given to the patient", u"شمارهٔ تماس اضطراری که به بیمار داده شد",
                  u"The number to call outside opening hours.",
                  u"شماره\u200Cای که خارج از ساعت کاری باید با آن تماس بگیرد."),
            field("has_escort_home", FormFieldType::yesNo, true, "",
                  u"Is someone able to take you home and stay with you today?",
                  u"کسی هست که امروز شما را به خانه برساند و کنارتان بماند؟",
                  u"After sedation or a long procedure you must not drive yourself or be alone for the first hours.",
                  u"پس از آرام\u200Cبخشی یا عمل طولانی نباید خودتان رانندگی کنید یا ساعت\u200Cهای اول را تنها بمانید."),
            field("acknowledgment", FormFieldType::acknowledge, true, "",
                  u"These instructions were explained to me, I had the chance to ask questions about them, and I have "
                  u"received a copy to take home. I know how to reach the clinic and what to do if one of the warning "
                  u"signs appears.",
                  u"این دستورها برایم توضیح داده شد، فرصت داشتم دربارهٔ آن\u200Cها پرسش کنم و یک نسخه برای بردن به خانه "
                  u"دریافت کردم. می\u200Cدانم چطور با کلینیک تماس بگیرم و اگر یکی از نشانه\u200Cهای هشدار پیدا شد چه "
                  u"کنم."),
        }));

    return forms;
}

} // namespace orvik::form_library
