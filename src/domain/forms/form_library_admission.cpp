#include "domain/forms/form_library_builders.h"

// Registration, health history and the agreements a new patient signs.

namespace orvik::form_library {

QList<FormTemplate> admissionForms()
{
    QList<FormTemplate> forms;

    forms.append(templateOf(
        "patient_registration", FormCategory::admission, true, u"Patient Registration", u"ثبت\u200Cنام و پذیرش بیمار",
        u"The front-desk form every new patient completes: identity and contact details, home address and occupation, "
        u"emergency contact, who is responsible for payment, how they found the clinic, and how and when they prefer "
        u"to be contacted.",
        u"فرمی که هر بیمار جدید در پذیرش پر می\u200Cکند: مشخصات و راه\u200Cهای ارتباطی، نشانی و شغل، فرد رابط در مواقع "
        u"اضطراری، مسئول پرداخت هزینه\u200Cها، نحوهٔ آشنایی با کلینیک و ترجیح او برای زمان و شیوهٔ تماس.",
        {
            field("patient_details_section", FormFieldType::section, false, "", u"Patient details", u"مشخصات بیمار"),
            field("full_name", FormFieldType::shortText, true, "patient.fullName", u"Full name", u"نام و نام خانوادگی"),
            field("date_of_birth", FormFieldType::date, true, "patient.dateOfBirth", u"Date of birth", u"تاریخ تولد"),
            field("national_id", FormFieldType::shortText, false, "patient.nationalId", u"National ID number", u"کد ملی"),
            field("sex", FormFieldType::choice, false, "patient.sex", u"Sex", u"جنسیت", u"", u"",
                  {option("male", u"Male", u"مرد"), option("female", u"Female", u"زن"),
                   option("other", u"Other or prefer not to say", u"سایر یا ترجیح می\u200Cدهم نگویم")}),
            field("phone", FormFieldType::shortText, true, "patient.phone", u"Phone number", u"شمارهٔ تماس"),
            field("email", FormFieldType::shortText, false, "patient.email", u"Email address", u"نشانی ایمیل",
                  u"Appointment reminders and clinic messages are sent here.",
                  u"یادآوری نوبت\u200Cها و پیام\u200Cهای کلینیک به همین نشانی فرستاده می\u200Cشود."),
            field("home_address", FormFieldType::longText, false, "", u"Home address", u"نشانی محل سکونت",
                  u"Street, city and postal code.", u"خیابان، شهر و کد پستی."),
            field("occupation", FormFieldType::shortText, false, "", u"Occupation", u"شغل"),
            field("emergency_contact_section", FormFieldType::section, false, "", u"Emergency contact",
                  u"تماس در مواقع اضطراری"),
            field("emergency_contact_name", FormFieldType::shortText, true, "",
                  u"Name of the person to contact in an emergency", u"نام فردی که در مواقع اضطراری با او تماس بگیریم"),
            field("emergency_contact_relationship", FormFieldType::shortText, false, "", u"Their relationship to you",
                  u"نسبت این فرد با شما", u"For example spouse, parent, sibling or friend.",
                  u"برای نمونه: همسر، پدر یا مادر، خواهر یا برادر، دوست."),
            field("emergency_contact_phone", FormFieldType::shortText, true, "", u"Their phone number",
                  u"شمارهٔ تماس این فرد"),
            field("payment_responsibility_section", FormFieldType::section, false, "", u"Responsibility for payment",
                  u"مسئول پرداخت هزینه\u200Cها"),
            field("responsible_party", FormFieldType::choice, true, "", u"Who is responsible for paying for your treatment?",
                  u"پرداخت هزینهٔ درمان شما بر عهدهٔ چه کسی است؟", u"", u"",
                  {option("self", u"Myself", u"خودم"), option("parent", u"Parent", u"پدر یا مادر"),
                   option("guardian", u"Legal guardian", u"سرپرست قانونی"), option("spouse", u"Spouse", u"همسر"),
                   option("employer", u"Employer", u"کارفرما"), option("insurer", u"Insurance company", u"شرکت بیمه")}),
            field("responsible_party_name", FormFieldType::shortText, false, "",
                  u"Name of the person or organisation responsible for payment",
                  u"نام فرد یا سازمانی که پرداخت بر عهدهٔ اوست", u"Complete only if the responsible party is not you.",
                  u"فقط اگر مسئول پرداخت خودتان نیستید تکمیل کنید."),
            field("responsible_party_phone", FormFieldType::shortText, false, "", u"Their phone number",
                  u"شمارهٔ تماس مسئول پرداخت"),
            field("contact_preferences_section", FormFieldType::section, false, "",
                  u"How you found us and how we reach you", u"آشنایی با کلینیک و شیوهٔ تماس"),
            field("referral_source", FormFieldType::choice, false, "patient.referralSource",
                  u"How did you hear about this clinic?", u"چطور با این کلینیک آشنا شدید؟", u"", u"",
                  {option("friend_family", u"Friend or family", u"دوست یا خانواده"),
                   option("dentist_referral", u"Referred by a dentist", u"معرفی دندان\u200Cپزشک"),
                   option("online_search", u"Online search", u"جست\u200Cوجوی اینترنتی"),
                   option("social_media", u"Social media", u"شبکه\u200Cهای اجتماعی"),
                   option("passing_by", u"I was passing by", u"از مقابل کلینیک رد می\u200Cشدم"),
                   option("other", u"Other", u"سایر")}),
            field("preferred_contact_method", FormFieldType::choice, false, "",
                  u"How would you prefer us to contact you?", u"ترجیح می\u200Cدهید چگونه با شما تماس بگیریم؟",
                  u"This clinic contacts patients by phone call or email only. We do not send text messages.",
                  u"کلینیک فقط از راه تماس تلفنی یا ایمیل با بیماران در ارتباط است و پیامکی نمی\u200Cفرستد.",
                  {option("phone_call", u"Phone call", u"تماس تلفنی"), option("email", u"Email", u"ایمیل"),
                   option("either", u"Either is fine", u"هر کدام فرقی ندارد")}),
            field("preferred_appointment_times", FormFieldType::multiChoice, false, "",
                  u"When do appointments suit you best?", u"چه زمان\u200Cهایی برای نوبت مناسبتان است؟",
                  u"Choose all that suit you.", u"هر چند مورد که مناسب شماست انتخاب کنید.",
                  {option("mornings", u"Mornings", u"صبح\u200Cها"), option("afternoons", u"Afternoons", u"بعدازظهرها"),
                   option("evenings", u"Evenings", u"عصرها"), option("weekends", u"Weekends", u"آخر هفته\u200Cها")}),
            field("accuracy_statement", FormFieldType::statement, false, "",
                  u"The information on this form is used to provide your dental care, to arrange and remind you of "
                  u"appointments, and to manage your account. It is kept confidentially in your clinical record and is "
                  u"seen only by clinic staff who need it for your care. Please tell us as soon as any of these "
                  u"details change, especially your phone number, your address or the person responsible for payment, "
                  u"so that we can always reach you and keep your record accurate.",
                  u"اطلاعات این فرم برای ارائهٔ خدمات دندان\u200Cپزشکی، تعیین و یادآوری نوبت\u200Cها و مدیریت حساب شما "
                  u"به کار می\u200Cرود. این اطلاعات به\u200Cصورت محرمانه در پروندهٔ بالینی شما نگهداری می\u200Cشود و "
                  u"تنها کارکنانی از کلینیک که برای درمان شما به آن نیاز دارند آن را می\u200Cبینند. هر زمان یکی از این "
                  u"موارد، به\u200Cویژه شمارهٔ تماس، نشانی یا مسئول پرداخت، تغییر کرد لطفاً به ما اطلاع دهید تا همیشه "
                  u"بتوانیم با شما تماس بگیریم و پرونده\u200Cتان درست بماند."),
            field("accuracy_acknowledgement", FormFieldType::acknowledge, true, "",
                  u"I have read the above and confirm that the information I have given is correct.",
                  u"موارد بالا را خوانده\u200Cام و درستی اطلاعاتی را که داده\u200Cام تأیید می\u200Cکنم."),
        }));

    forms.append(templateOf(
        "health_history_update", FormCategory::admission, false, u"Health History Update", u"به\u200Cروزرسانی سابقهٔ پزشکی",
        u"A short re-confirmation for returning and recall patients: what has changed in general health, medicines, "
        u"allergies, hospital care, pregnancy or dental symptoms since the last visit. It does not replace the full "
        u"medical history form.",
        u"بازبینی کوتاه برای بیمارانی که دوباره مراجعه می\u200Cکنند: از آخرین مراجعه چه چیزی در سلامت عمومی، داروها، "
        u"حساسیت\u200Cها، بستری و جراحی، بارداری یا علائم دهان و دندان تغییر کرده است. جای فرم کامل سابقهٔ پزشکی را "
        u"نمی\u200Cگیرد.",
        {
            field("intro_statement", FormFieldType::statement, false, "",
                  u"Before treatment today, the dental team needs an up-to-date picture of your health. Please answer "
                  u"every question, even if nothing has changed since your last visit, and ask us if anything is "
                  u"unclear.",
                  u"پیش از درمان امروز، تیم درمان باید تصویر به\u200Cروزی از وضعیت سلامت شما داشته باشد. لطفاً به همهٔ "
                  u"پرسش\u200Cها پاسخ دهید، حتی اگر از آخرین مراجعه چیزی تغییر نکرده است، و اگر نکته\u200Cای روشن نیست "
                  u"از ما بپرسید."),
            field("since_last_visit_section", FormFieldType::section, false, "", u"Since your last visit",
                  u"از آخرین مراجعه تاکنون"),
            field("general_health_changed", FormFieldType::yesNo, true, "",
                  u"Has your general health changed since your last visit?", u"وضعیت عمومی سلامتی شما تغییر کرده است؟"),
            field("general_health_details", FormFieldType::longText, false, "",
                  u"If yes, please describe what has changed.", u"اگر بله، لطفاً بنویسید چه چیزی تغییر کرده است."),
            field("medications_changed", FormFieldType::yesNo, true, "",
                  u"Have you started, stopped or changed any medicine?", u"دارویی را شروع، قطع یا عوض کرده\u200Cاید؟",
                  u"Include medicines bought without a prescription, supplements and herbal remedies.",
                  u"داروهای بدون نسخه، مکمل\u200Cها و داروهای گیاهی را هم به حساب بیاورید."),
            field("medications_details", FormFieldType::longText, false, "",
                  u"If yes, list the medicines and, if you know it, the dose.",
                  u"اگر بله، نام داروها و در صورت اطلاع، مقدار مصرف را بنویسید."),
            field("allergies_changed", FormFieldType::yesNo, true,
                  "", u"Have you had any new allergy or bad reaction to a medicine, to a material such as latex, or to a food?",
                  u"حساسیت یا واکنش تازه\u200Cای به دارو، به موادی مانند لاتکس، یا به خوراکی داشته\u200Cاید؟"),
            field("allergies_details", FormFieldType::longText, false, "",
                  u"If yes, describe what you reacted to and what happened.",
                  u"اگر بله، بنویسید به چه چیزی واکنش نشان دادید و چه اتفاقی افتاد."),
            field("hospital_or_surgery", FormFieldType::yesNo, true, "",
                  u"Have you been admitted to hospital, had an operation, or been treated for a serious illness?",
                  u"در بیمارستان بستری شده\u200Cاید، جراحی داشته\u200Cاید یا برای بیماری جدی درمان شده\u200Cاید؟"),
            field("hospital_or_surgery_details", FormFieldType::longText, false, "",
                  u"If yes, tell us what it was for and roughly when.",
                  u"اگر بله، بنویسید برای چه بوده و تقریباً در چه زمانی."),
            field("pregnancy_status", FormFieldType::choice, false, "", u"Are you pregnant or breastfeeding?",
                  u"باردار هستید یا شیر می\u200Cدهید؟",
                  u"Your answer changes which X-rays, anaesthetics and medicines are safe for you.",
                  u"پاسخ شما در انتخاب رادیوگرافی، بی\u200Cحسی و داروهای بی\u200Cخطر اثر می\u200Cگذارد.",
                  {option("no", u"No", u"خیر"), option("pregnant", u"Yes, I am pregnant", u"بله، باردار هستم"),
                   option("breastfeeding", u"Yes, I am breastfeeding", u"بله، شیردهی دارم"),
                   option("prefer_not_to_say", u"Prefer not to say", u"ترجیح می\u200Cدهم نگویم")}),
            field("new_dental_problem", FormFieldType::yesNo, true, "",
                  u"Do you have any new dental problem, such as pain, swelling, bleeding gums or a broken tooth?",
                  u"مشکل تازه\u200Cای در دهان و دندان دارید؟ مانند درد، تورم، خونریزی لثه یا شکستگی دندان."),
            field("new_dental_problem_details", FormFieldType::longText, false, "",
                  u"If yes, tell us where it is, when it started, and what makes it better or worse.",
                  u"اگر بله، بنویسید کجاست، از کی شروع شده و چه چیزی آن را بهتر یا بدتر می\u200Cکند."),
            field("anything_else", FormFieldType::longText, false, "",
                  u"Is there anything else you would like the dental team to know today?",
                  u"نکتهٔ دیگری هست که بخواهید امروز تیم درمان بداند؟"),
            field("closing_statement", FormFieldType::statement, false, "",
                  u"Your answers become part of your dental record and guide the anaesthetic, medicines, X-rays and "
                  u"treatment chosen for you today. An answer that is missing or out of date can put your safety at "
                  u"risk, so if you are unsure about a medicine or a condition, tell us and we will check it with you.",
                  u"پاسخ\u200Cهای شما بخشی از پروندهٔ دندان\u200Cپزشکی\u200Cتان می\u200Cشود و در انتخاب بی\u200Cحسی، "
                  u"داروها، رادیوگرافی و درمان امروز راهنمای ماست. پاسخی که ناقص یا قدیمی باشد می\u200Cتواند ایمنی شما "
                  u"را به خطر بیندازد؛ پس اگر دربارهٔ دارو یا بیماری\u200Cای مطمئن نیستید، بگویید تا با هم بررسی کنیم."),
            field("accuracy_acknowledgement", FormFieldType::acknowledge, true,
                  "", u"I confirm that the answers above are complete and accurate, and I will tell the dental team straight away if my health or my medicines change.",
                  u"تأیید می\u200Cکنم پاسخ\u200Cهای بالا کامل و درست است و اگر وضعیت سلامتی یا داروهایم تغییر کند، "
                  u"بی\u200Cدرنگ به تیم درمان اطلاع می\u200Cدهم."),
        }));

    forms.append(templateOf(
        "financial_agreement", FormCategory::agreement, true, u"Financial Agreement & Payment Policy",
        u"توافق مالی و شیوهٔ پرداخت",
        u"Sets out how fees are estimated, when payment is due, which methods are accepted, who is responsible when an "
        u"insurer or other third party is involved, and how overdue balances and refunds are handled.",
        u"توضیح می\u200Cدهد هزینه\u200Cها چگونه برآورد می\u200Cشوند، پرداخت چه زمانی سررسید دارد، چه روش\u200Cهایی "
        u"پذیرفته است، وقتی بیمه یا شخص ثالثی در میان باشد مسئولیت با کیست و بدهی معوق و بازپرداخت چگونه رسیدگی "
        u"می\u200Cشود.",
        {
            field("estimates_and_fees", FormFieldType::section, false, "", u"Treatment estimates and fees",
                  u"برآورد هزینه و تعرفه\u200Cها"),
            field("fee_estimate_terms", FormFieldType::statement, false, "",
                  u"Any fee we quote you is an estimate based on the treatment planned at the time of your "
                  u"examination. Treatment sometimes changes once it has started: a tooth may need more work than the "
                  u"X-ray showed, or a different material may be the better choice. If that happens we will explain "
                  u"why and tell you the new cost before we carry out the extra work, unless it is needed immediately "
                  u"for your safety. Estimates are valid for six months; after that, fees may be reviewed. Laboratory "
                  u"work, medicines and referrals to other clinicians may be charged separately, and we will tell you "
                  u"in advance when they are.",
                  u"هر هزینه\u200Cای که به شما اعلام می\u200Cکنیم برآوردی است بر پایهٔ درمانی که هنگام معاینه "
                  u"برنامه\u200Cریزی شده است. گاهی درمان پس از شروع تغییر می\u200Cکند: ممکن است دندان به کاری بیش از "
                  u"آنچه رادیوگرافی نشان داده بود نیاز داشته باشد، یا ماده\u200Cای دیگر انتخاب بهتری باشد. در این صورت "
                  u"دلیل آن را توضیح می\u200Cدهیم و پیش از انجام کار اضافه، هزینهٔ تازه را به شما می\u200Cگوییم، مگر "
                  u"آنکه برای ایمنی شما فوری لازم باشد. برآوردها شش ماه اعتبار دارند و پس از آن ممکن است تعرفه\u200Cها "
                  u"بازبینی شوند. هزینهٔ کارهای لابراتوار، داروها و ارجاع به درمانگران دیگر ممکن است جداگانه دریافت شود "
                  u"و پیشاپیش به شما اطلاع می\u200Cدهیم."),
            field("estimated_total", FormFieldType::number, false, "",
                  u"Estimated total for the treatment discussed today", u"برآورد کل هزینهٔ درمانِ مطرح\u200Cشده در این جلسه",
                  u"Optional. Leave blank if a written estimate is attached.",
                  u"اختیاری. اگر برآورد کتبی پیوست شده، خالی بگذارید."),
            field("payment_terms", FormFieldType::section, false, "", u"When and how you pay", u"زمان و شیوهٔ پرداخت"),
            field("payment_due_terms", FormFieldType::statement, false, "",
                  u"Payment is due at the time the treatment is provided, unless we have agreed a written payment plan "
                  u"with you in advance. For longer courses of treatment, such as orthodontics, implants or several "
                  u"crowns, we may ask for a deposit before laboratory work is ordered. You will receive a receipt for "
                  u"every payment, and you can ask reception for a statement of your account at any time.",
                  u"پرداخت هزینه در زمان انجام درمان سررسید می\u200Cشود، مگر آنکه از پیش یک برنامهٔ پرداخت کتبی با شما "
                  u"توافق کرده باشیم. برای درمان\u200Cهای طولانی\u200Cتر مانند ارتودنسی، ایمپلنت یا چند روکش، ممکن است "
                  u"پیش از سفارش کار لابراتوار پیش\u200Cپرداخت بخواهیم. برای هر پرداخت رسید دریافت می\u200Cکنید و هر "
                  u"زمان بخواهید می\u200Cتوانید از پذیرش صورت\u200Cحساب خود را بگیرید."),
            field("accepted_payment_methods", FormFieldType::statement, false, "",
                  u"We accept cash, bank cards and bank transfer. A transfer counts as paid once it has reached the "
                  u"clinic's account, so please bring proof of the transfer if you pay on the day. We do not accept "
                  u"post-dated cheques unless agreed in writing as part of an instalment plan.",
                  u"پرداخت نقدی، کارت بانکی و انتقال بانکی را می\u200Cپذیریم. انتقال بانکی زمانی پرداخت\u200Cشده "
                  u"به\u200Cشمار می\u200Cآید که به حساب کلینیک رسیده باشد؛ پس اگر همان روز پرداخت می\u200Cکنید رسید "
                  u"انتقال را همراه بیاورید. چک مدت\u200Cدار را جز در قالب برنامهٔ اقساطی کتبی نمی\u200Cپذیریم."),
            field("payment_arrangement", FormFieldType::choice, true, "", u"Payment arrangement agreed today",
                  u"شیوهٔ پرداختِ توافق\u200Cشده در این جلسه", u"", u"",
                  {option("pay_per_visit", u"Pay at each visit", u"پرداخت در هر جلسه"),
                   option("pay_in_full", u"Pay the full amount up front", u"پرداخت کل مبلغ در ابتدا"),
                   option("instalments", u"Instalment plan agreed with the clinic", u"پرداخت اقساطی با توافق کلینیک")}),
            field("instalment_terms", FormFieldType::shortText, false, "", u"Agreed instalment amount and schedule",
                  u"مبلغ و زمان\u200Cبندی اقساط توافق\u200Cشده", u"Complete only if an instalment plan was chosen, for example 3 payments of 500 on the first of each month.",
                  u"فقط در صورت انتخاب پرداخت اقساطی تکمیل شود؛ برای نمونه ۳ قسط ۵۰۰ در روز اول هر ماه."),
            field("insurance_and_third_parties", FormFieldType::section, false, "", u"Insurance and third parties",
                  u"بیمه و اشخاص ثالث"),
            field("third_party_terms", FormFieldType::statement, false, "",
                  u"If an insurer, an employer or another third party is expected to pay part of your treatment, we "
                  u"will help you with the paperwork and, where we can, bill them directly. However, your agreement "
                  u"for payment is with the clinic. Any amount the third party does not pay, pays late or refuses, for "
                  u"whatever reason, remains your responsibility. Please bring your insurance card and any referral "
                  u"letter to each visit, and tell us straight away if your cover changes, so that claims are not "
                  u"rejected.",
                  u"اگر قرار است بیمه، کارفرما یا شخص ثالث دیگری بخشی از هزینهٔ درمان شما را بپردازد، در کارهای اداری "
                  u"کمکتان می\u200Cکنیم و در صورت امکان مستقیم از او مطالبه می\u200Cکنیم. با این حال، توافق پرداخت شما "
                  u"با کلینیک است. هر مبلغی که شخص ثالث به هر دلیل نپردازد، دیر بپردازد یا رد کند، بر عهدهٔ شماست. لطفاً "
                  u"کارت بیمه و هر معرفی\u200Cنامه را در هر مراجعه همراه داشته باشید و اگر پوشش بیمه\u200Cتان تغییر "
                  u"کرد بی\u200Cدرنگ خبر دهید تا مطالبات رد نشوند."),
            field("overdue_and_refunds", FormFieldType::section, false, "", u"Overdue balances and refunds",
                  u"بدهی معوق و بازپرداخت"),
            field("overdue_terms", FormFieldType::statement, false, "",
                  u"If an amount on your account passes its due date, we will contact you to arrange payment. We will "
                  u"always try to agree a reasonable plan first, so please talk to us early if you are having "
                  u"difficulty. If a balance remains unpaid for more than 60 days without an agreed plan, we may ask "
                  u"for payment before any further non-urgent treatment is booked. Costs reasonably incurred in "
                  u"recovering an unpaid balance may be added to it. Urgent care for pain or infection will never be "
                  u"refused because of an outstanding balance.",
                  u"اگر مبلغی در حساب شما از سررسید بگذرد، برای تنظیم پرداخت با شما تماس می\u200Cگیریم. همیشه نخست "
                  u"می\u200Cکوشیم برنامه\u200Cای منطقی با هم توافق کنیم؛ پس اگر در پرداخت مشکل دارید زودتر با ما صحبت "
                  u"کنید. اگر بدهی بیش از ۶۰ روز بدون برنامهٔ توافق\u200Cشده پرداخت نشود، ممکن است پیش از نوبت "
                  u"درمان\u200Cهای غیرفوری بعدی، پرداخت آن را بخواهیم. هزینه\u200Cهای معقول وصول بدهی ممکن است به آن "
                  u"افزوده شود. درمان فوری درد یا عفونت هرگز به دلیل بدهی رد نمی\u200Cشود."),
            field("refund_terms", FormFieldType::statement, false, "",
                  u"If you have paid in advance for treatment that has not been carried out, the unused amount is "
                  u"refunded to you. Laboratory work already ordered and materials already made for you cannot be "
                  u"refunded. Refunds are paid by the method you used to pay, normally within 14 days of your request, "
                  u"and a refund does not affect any other treatment you are still having with us.",
                  u"اگر برای درمانی که انجام نشده پیش\u200Cپرداخت کرده\u200Cاید، مبلغ استفاده\u200Cنشده به شما "
                  u"بازگردانده می\u200Cشود. هزینهٔ کار لابراتواری که سفارش داده شده و موادی که برای شما ساخته شده "
                  u"بازپرداخت نمی\u200Cشود. بازپرداخت با همان روشی که پرداخت کرده\u200Cاید، معمولاً ظرف ۱۴ روز از "
                  u"درخواست شما، انجام می\u200Cشود و بر درمان\u200Cهای دیگرتان اثری ندارد."),
            field("financial_acknowledgement", FormFieldType::acknowledge, true, "",
                  u"I have read and understood this financial agreement, I accept responsibility for the cost of my "
                  u"treatment, and I agree to the payment arrangement selected above.",
                  u"این توافق مالی را خوانده\u200Cام و فهمیده\u200Cام، مسئولیت هزینهٔ درمانم را می\u200Cپذیرم و با شیوهٔ "
                  u"پرداختی که در بالا انتخاب شده موافقم."),
        }));

    forms.append(templateOf(
        "cancellation_policy", FormCategory::agreement, true, u"Appointment, Cancellation & Late-Arrival Policy",
        u"سیاست نوبت\u200Cدهی، لغو نوبت و تأخیر",
        u"Explains how much notice is needed to cancel or move an appointment, what counts as a missed appointment, "
        u"what happens after repeated short-notice cancellations, how late arrival is handled, and how the clinic "
        u"sends reminders.",
        u"توضیح می\u200Cدهد لغو یا جابه\u200Cجایی نوبت چقدر مهلت اطلاع\u200Cرسانی می\u200Cخواهد، چه چیزی نوبت "
        u"ازدست\u200Cرفته به\u200Cشمار می\u200Cآید، لغو مکرر در آخرین لحظه چه پیامدی دارد، تأخیر چگونه مدیریت "
        u"می\u200Cشود و کلینیک یادآوری\u200Cها را چگونه می\u200Cفرستد.",
        {
            field("your_appointment_time", FormFieldType::section, false, "", u"Your appointment time", u"زمان نوبت شما"),
            field(
                "appointment_terms", FormFieldType::statement, false, "",
                u"When we book an appointment, that time is set aside for you alone. The dentist, the assistant, the "
                u"surgery and often laboratory work are prepared for your visit. Longer appointments, such as surgery "
                u"or root canal treatment, are planned days in advance. Please keep a note of your appointment and "
                u"check the reminder we send you; if anything about the time does not suit you, tell us when booking.",
                u"وقتی برای شما نوبت می\u200Cگذاریم، آن زمان فقط برای شما کنار گذاشته می\u200Cشود. دندان\u200Cپزشک، "
                u"دستیار، اتاق درمان و اغلب کار لابراتوار برای مراجعهٔ شما آماده می\u200Cشوند. نوبت\u200Cهای "
                u"طولانی\u200Cتر مانند جراحی یا درمان ریشه از چند روز پیش برنامه\u200Cریزی می\u200Cشوند. لطفاً نوبت خود "
                u"را یادداشت کنید و یادآوری\u200Cای را که می\u200Cفرستیم بررسی کنید؛ اگر زمان نوبت برایتان مناسب نیست، "
                u"هنگام گرفتن نوبت بگویید."),
            field("cancelling_or_changing", FormFieldType::section, false, "", u"Cancelling or moving an appointment",
                  u"لغو یا جابه\u200Cجایی نوبت"),
            field("notice_terms", FormFieldType::statement, false, "",
                  u"If you need to cancel or move an appointment, please tell us at least one full working day (24 "
                  u"hours) beforehand, and at least two working days for a long or surgical appointment. You can call "
                  u"reception or reply to your reminder. The earlier you tell us, the more likely we can offer the "
                  u"time to another patient who is waiting.",
                  u"اگر لازم است نوبتی را لغو یا جابه\u200Cجا کنید، لطفاً دست\u200Cکم یک روز کاری کامل (۲۴ ساعت) پیش از "
                  u"آن، و برای نوبت\u200Cهای طولانی یا جراحی دست\u200Cکم دو روز کاری پیش از آن خبر دهید. "
                  u"می\u200Cتوانید با پذیرش تماس بگیرید یا به یادآوری پاسخ دهید. هرچه زودتر خبر دهید، احتمال بیشتری "
                  u"هست آن زمان را به بیمار منتظر دیگری بدهیم."),
            field("missed_appointment_terms", FormFieldType::statement, false, "",
                  u"An appointment counts as missed if you do not attend, or if you cancel with less notice than the "
                  u"period above. Missed appointments are recorded in your file, and a missed long or surgical "
                  u"appointment may be charged.",
                  u"اگر در نوبت حاضر نشوید یا با مهلتی کمتر از مدت بالا آن را لغو کنید، نوبت ازدست\u200Cرفته "
                  u"به\u200Cشمار می\u200Cآید. نوبت\u200Cهای ازدست\u200Cرفته در پرونده ثبت می\u200Cشوند و ممکن است برای "
                  u"نوبت طولانی یا جراحی ازدست\u200Cرفته هزینه دریافت شود."),
            field("repeat_cancellation_terms", FormFieldType::statement, false, "",
                  u"We know that illness and emergencies happen, and a one-off missed appointment is not a problem. If "
                  u"appointments are missed or cancelled at short notice repeatedly, however, usually three times "
                  u"within a year, we may ask for a deposit before booking again, or offer only short-notice "
                  u"appointments when a gap appears. This is not a penalty; it protects the time of the other patients "
                  u"waiting for treatment.",
                  u"می\u200Cدانیم بیماری و پیشامدهای ناگهانی رخ می\u200Cدهد و یک نوبت ازدست\u200Cرفته مشکلی نیست. اما "
                  u"اگر نوبت\u200Cها بارها، معمولاً سه بار در یک سال، از دست بروند یا در آخرین لحظه لغو شوند، ممکن است "
                  u"پیش از نوبت بعدی پیش\u200Cپرداخت بخواهیم یا فقط نوبت\u200Cهایی را پیشنهاد کنیم که ناگهان خالی "
                  u"می\u200Cشوند. این جریمه نیست؛ از وقت بیماران دیگری که منتظر درمان\u200Cاند محافظت می\u200Cکند."),
            field("arriving_late", FormFieldType::section, false, "", u"Arriving late", u"تأخیر در رسیدن"),
            field("late_arrival_terms", FormFieldType::statement, false, "",
                  u"Please arrive a few minutes before your appointment time. If you are running late, call us so that "
                  u"we can plan around you. If you arrive more than 15 minutes late, we may have to shorten the "
                  u"treatment, do only part of it, or offer you a new appointment, so that the patients after you are "
                  u"not kept waiting. If we are running late ourselves, we will tell you and you may choose to rebook.",
                  u"لطفاً چند دقیقه پیش از زمان نوبت برسید. اگر دیر می\u200Cرسید با ما تماس بگیرید تا برنامه را تنظیم "
                  u"کنیم. اگر بیش از ۱۵ دقیقه دیر برسید، ممکن است ناچار شویم درمان را کوتاه کنیم، تنها بخشی از آن را "
                  u"انجام دهیم یا نوبت تازه\u200Cای بدهیم تا بیماران بعدی منتظر نمانند. اگر خود ما تأخیر داشته باشیم، "
                  u"به شما خبر می\u200Cدهیم و می\u200Cتوانید نوبت را تغییر دهید."),
            field("reminders", FormFieldType::section, false, "", u"Reminders", u"یادآوری نوبت\u200Cها"),
            field(
                "reminder_terms", FormFieldType::statement, false, "",
                u"We send appointment reminders by email and as a notification in the clinic app. A reminder is "
                u"normally sent the day before your appointment, and another a few days earlier for long appointments. "
                u"Reminders are a courtesy: please keep your own note of the time, as a reminder may not arrive. You "
                u"can change how you are reminded, or stop reminders, at any time by telling reception.",
                u"یادآوری نوبت\u200Cها را با ایمیل و به\u200Cصورت اعلان در برنامهٔ کلینیک می\u200Cفرستیم. معمولاً یک روز "
                u"پیش از نوبت یادآوری فرستاده می\u200Cشود و برای نوبت\u200Cهای طولانی چند روز زودتر هم. یادآوری لطفی "
                u"از سوی کلینیک است؛ لطفاً زمان نوبت را خودتان هم یادداشت کنید، زیرا ممکن است یادآوری نرسد. هر زمان "
                u"بخواهید می\u200Cتوانید با اطلاع به پذیرش شیوهٔ یادآوری را تغییر دهید یا آن را قطع کنید."),
            field("agree_to_reminders", FormFieldType::yesNo, true, "",
                  u"Do you agree to receive appointment reminders from the clinic?",
                  u"موافقید یادآوری نوبت\u200Cها را از کلینیک دریافت کنید؟"),
            field("reminder_channel", FormFieldType::choice, false, "", u"How would you like to be reminded?",
                  u"یادآوری\u200Cها را چگونه دریافت کنید؟", u"The clinic does not send text messages.",
                  u"کلینیک پیامک ارسال نمی\u200Cکند.",
                  {option("email", u"Email", u"ایمیل"),
                   option("app_notification", u"Notification in the clinic app", u"اعلان در برنامهٔ کلینیک"),
                   option("none", u"No reminders", u"بدون یادآوری")}),
            field("reminder_email", FormFieldType::shortText, false, "patient.email", u"Email address for reminders",
                  u"ایمیل برای دریافت یادآوری", u"Correct this if it has changed.", u"اگر تغییر کرده، اصلاحش کنید."),
            field("policy_acknowledgement", FormFieldType::acknowledge, true, "",
                  u"I have read and understood the appointment, cancellation and late-arrival policy, and I agree to "
                  u"give as much notice as I can whenever I cannot attend.",
                  u"سیاست نوبت\u200Cدهی، لغو نوبت و تأخیر را خوانده\u200Cام و پذیرفته\u200Cام، و می\u200Cپذیرم هرگاه "
                  u"نتوانم مراجعه کنم، در نخستین فرصت اطلاع دهم."),
        }));

    forms.append(templateOf(
        "privacy_notice", FormCategory::agreement, true, u"Privacy Notice & Data Consent",
        u"اطلاعیهٔ حریم خصوصی و رضایت استفاده از اطلاعات",
        u"Explains what clinical information the clinic records, why it is kept and for how long, how it is protected, "
        u"who it may be shared with, and the patient's rights over their record. Captures data consent plus a "
        u"separate, optional consent to recall contact.",
        u"توضیح می\u200Cدهد کلینیک چه اطلاعات بالینی ثبت می\u200Cکند، چرا و تا چه زمانی نگه می\u200Cدارد، چگونه از آن "
        u"محافظت می\u200Cکند، با چه کسانی به اشتراک می\u200Cگذارد و بیمار چه حقوقی نسبت به پروندهٔ خود دارد. رضایت "
        u"استفاده از اطلاعات و رضایت جداگانه و اختیاری برای تماس یادآوری را ثبت می\u200Cکند.",
        {
            field("what_we_record", FormFieldType::section, false, "", u"What we record", u"چه اطلاعاتی ثبت می\u200Cکنیم"),
            field("data_collected", FormFieldType::statement, false, "",
                  u"To treat you safely we keep a clinical file in your name. It holds your contact details, your "
                  u"medical history, medicines and allergies, your dental charts and notes, radiographs and clinical "
                  u"photographs, treatment plans and the consents you sign, your appointments, and your account and "
                  u"insurance details. We collect this from you, from the examinations and tests we carry out, and, "
                  u"with your agreement, from other clinicians who have treated you. We record only what is needed for "
                  u"your care and for running your account.",
                  u"برای درمان ایمن شما، پرونده\u200Cای بالینی به نام شما نگه می\u200Cداریم. این پرونده شامل "
                  u"راه\u200Cهای تماس، سابقهٔ پزشکی، داروها و حساسیت\u200Cها، چارت و یادداشت\u200Cهای دندان\u200Cپزشکی، "
                  u"رادیوگرافی\u200Cها و عکس\u200Cهای بالینی، طرح\u200Cهای درمان و رضایت\u200Cنامه\u200Cهایی که امضا "
                  u"می\u200Cکنید، نوبت\u200Cها و اطلاعات حساب و بیمهٔ شماست. این اطلاعات را از خود شما، از "
                  u"معاینه\u200Cها و آزمایش\u200Cهایی که انجام می\u200Cدهیم و با موافقت شما از درمانگران دیگرتان "
                  u"می\u200Cگیریم و فقط آنچه برای درمان و حساب شما لازم است ثبت می\u200Cکنیم."),
            field("why_and_how_long", FormFieldType::section, false, "", u"Why we keep it, and for how long",
                  u"چرا و تا چه زمانی نگه می\u200Cداریم"),
            field("purpose_and_retention", FormFieldType::statement, false, "",
                  u"We use this information to plan and provide your care, to check that it is working, and to keep a "
                  u"truthful record of what was done and why. We also use it to book and remind you of appointments, "
                  u"to manage payments and insurance claims, and to meet our legal duties. Clinical records are kept "
                  u"for at least the period the law requires after your last visit, and longer for children until they "
                  u"reach adulthood plus that period. When a record is no longer needed it is destroyed securely.",
                  u"از این اطلاعات برای برنامه\u200Cریزی و ارائهٔ درمان، بررسی نتیجهٔ آن و نگه\u200Cداشتن گزارشی درست از "
                  u"آنچه انجام شده و دلیل آن استفاده می\u200Cکنیم. همچنین برای گرفتن نوبت و یادآوری آن، مدیریت "
                  u"پرداخت\u200Cها و مطالبات بیمه و انجام تکالیف قانونی\u200Cمان از آن بهره می\u200Cبریم. "
                  u"پرونده\u200Cهای بالینی دست\u200Cکم تا مدتی که قانون پس از آخرین مراجعه تعیین کرده نگهداری "
                  u"می\u200Cشوند و پروندهٔ کودکان تا رسیدن به سن قانونی به\u200Cعلاوهٔ همان مدت. وقتی پرونده\u200Cای "
                  u"دیگر لازم نباشد، به\u200Cشکلی ایمن از بین برده می\u200Cشود."),
            field(
                "security_terms", FormFieldType::statement, false, "",
                u"Your record is held in a secure clinical system. Access is protected by passwords and is limited to "
                u"staff who need it for their work, and every device that holds clinic data is encrypted. Paper "
                u"documents are scanned and kept locked away. Our staff are bound by professional confidentiality. If "
                u"a breach ever affects your information, we will tell you and the authorities as the law requires.",
                u"پروندهٔ شما در یک سامانهٔ بالینی امن نگهداری می\u200Cشود. دسترسی به آن با گذرواژه محافظت می\u200Cشود و "
                u"فقط به کارکنانی داده می\u200Cشود که برای کارشان به آن نیاز دارند و همهٔ دستگاه\u200Cهایی که اطلاعات "
                u"کلینیک روی آن\u200Cهاست رمزگذاری شده\u200Cاند. مدارک کاغذی اسکن و در جای قفل\u200Cشده نگهداری "
                u"می\u200Cشوند. کارکنان ما به رازداری حرفه\u200Cای پایبندند. اگر روزی اطلاعات شما در معرض نشت قرار "
                u"گیرد، همان\u200Cگونه که قانون می\u200Cخواهد به شما و مراجع مسئول خبر می\u200Cدهیم."),
            field("who_we_share_with", FormFieldType::section, false, "", u"Who we may share it with",
                  u"با چه کسانی به اشتراک می\u200Cگذاریم"),
            field("sharing_terms", FormFieldType::statement, false, "",
                  u"We do not sell your information and we do not share it for advertising. We share only what is "
                  u"necessary, and only with: other dentists, specialists, doctors or hospitals involved in your care, "
                  u"when we refer you or ask for their advice; dental laboratories that make your crowns, dentures or "
                  u"appliances, which receive impressions, scans and the details they need; your insurer or other "
                  u"payer, when you ask us to claim on your behalf; the trusted service providers who host and support "
                  u"our clinical system, under strict confidentiality agreements; and public authorities, when the law "
                  u"requires it or when there is a serious risk to you or others. Whenever we can, we will tell you "
                  u"before your information is shared.",
                  u"اطلاعات شما را نمی\u200Cفروشیم و برای تبلیغات در اختیار کسی نمی\u200Cگذاریم. فقط آنچه لازم است و "
                  u"تنها با این افراد به اشتراک گذاشته می\u200Cشود: دندان\u200Cپزشکان، متخصصان، پزشکان یا "
                  u"بیمارستان\u200Cهایی که در درمان شما نقش دارند، هنگامی که شما را ارجاع می\u200Cدهیم یا از "
                  u"آن\u200Cها مشورت می\u200Cخواهیم؛ لابراتوارهای دندانی که روکش، دندان مصنوعی یا دستگاه شما را "
                  u"می\u200Cسازند و قالب، اسکن و جزئیات لازم را دریافت می\u200Cکنند؛ بیمه یا پرداخت\u200Cکنندهٔ دیگر "
                  u"شما، وقتی از ما بخواهید از طرف شما مطالبه کنیم؛ ارائه\u200Cدهندگان خدمات مورد اعتمادی که سامانهٔ "
                  u"بالینی ما را میزبانی و پشتیبانی می\u200Cکنند، با قراردادهای سخت\u200Cگیرانهٔ رازداری؛ و مراجع "
                  u"قانونی، هنگامی که قانون آن را الزامی کند یا خطری جدی شما یا دیگران را تهدید کند. هر زمان ممکن "
                  u"باشد، پیش از اشتراک\u200Cگذاری اطلاعاتتان به شما خبر می\u200Cدهیم."),
            field("your_rights", FormFieldType::section, false, "", u"Your rights over your record",
                  u"حقوق شما نسبت به پرونده"),
            field(
                "rights_terms", FormFieldType::statement, false, "",
                u"You may ask to see your record at any time and to receive a copy of it, including your radiographs, "
                u"in a readable form. We will provide it within 30 days; a reasonable fee may apply for large or "
                u"repeated requests. You may ask us to correct anything that is inaccurate or incomplete, and if we "
                u"disagree we will add your comments to the record. You may ask us to send your record to another "
                u"dentist. Because clinical records must be kept by law, we cannot delete them on request, but we will "
                u"stop using your information for anything other than your care and our legal duties if you ask.",
                u"هر زمان بخواهید می\u200Cتوانید پروندهٔ خود را ببینید و نسخه\u200Cای خوانا از آن، از جمله "
                u"رادیوگرافی\u200Cها، دریافت کنید. آن را ظرف ۳۰ روز در اختیارتان می\u200Cگذاریم و برای "
                u"درخواست\u200Cهای حجیم یا تکراری ممکن است هزینه\u200Cای معقول دریافت شود. می\u200Cتوانید بخواهید هر "
                u"مطلب نادرست یا ناقص را اصلاح کنیم و اگر موافق نباشیم، نظر شما را به پرونده می\u200Cافزاییم. "
                u"می\u200Cتوانید بخواهید پرونده\u200Cتان را برای دندان\u200Cپزشک دیگری بفرستیم. چون قانون نگهداری "
                u"پرونده\u200Cهای بالینی را الزامی کرده، نمی\u200Cتوانیم آن\u200Cها را به درخواست شما پاک کنیم، اما "
                u"اگر بخواهید از اطلاعاتتان جز برای درمان و تکالیف قانونی استفاده نمی\u200Cکنیم."),
            field("withdraw_terms", FormFieldType::statement, false, "",
                  u"Your consent is voluntary and you can withdraw it at any time, in writing or by telling reception. "
                  u"Withdrawing consent does not affect anything we did with your information before you withdrew it. "
                  u"If you withdraw consent to us recording your clinical information, we will not be able to go on "
                  u"treating you safely, and we will explain this to you and help you transfer your care. Withdrawing "
                  u"only the optional consent to recall contact does not affect your treatment in any way.",
                  u"رضایت شما داوطلبانه است و هر زمان بخواهید می\u200Cتوانید آن را به\u200Cصورت کتبی یا با اطلاع به "
                  u"پذیرش پس بگیرید. پس گرفتن رضایت بر کارهایی که پیش از آن با اطلاعات شما انجام داده\u200Cایم اثری "
                  u"ندارد. اگر رضایت خود را برای ثبت اطلاعات بالینی پس بگیرید، دیگر نمی\u200Cتوانیم درمان شما را "
                  u"به\u200Cطور ایمن ادامه دهیم؛ این را برایتان توضیح می\u200Cدهیم و در انتقال درمان به جای دیگر "
                  u"کمکتان می\u200Cکنیم. پس گرفتن تنها رضایت اختیاری تماس یادآوری، هیچ اثری بر درمان شما ندارد."),
            field("recall_and_oral_health", FormFieldType::section, false, "",
                  u"Recall reminders and oral health information", u"یادآوری مراجعهٔ دوره\u200Cای و اطلاعات سلامت دهان"),
            field("recall_contact_terms", FormFieldType::statement, false, "",
                  u"Apart from your care, we would like to remind you when a check-up or hygiene visit is due, and "
                  u"occasionally send oral health advice or news about the clinic. We would contact you only by phone "
                  u"call, email or a notification in the clinic app, never more than a few times a year, and we would "
                  u"never pass your details to anyone else for this. This consent is optional and separate from your "
                  u"treatment, and you can change your answer at any time.",
                  u"جدا از درمان، مایلیم وقتی زمان معاینهٔ دوره\u200Cای یا جرم\u200Cگیری شما رسید یادآوری کنیم و گاهی "
                  u"توصیه\u200Cهای سلامت دهان یا اخبار کلینیک را بفرستیم. فقط از راه تماس تلفنی، ایمیل یا اعلان در "
                  u"برنامهٔ کلینیک و نه بیش از چند بار در سال با شما تماس می\u200Cگیریم و برای این کار هرگز اطلاعاتتان "
                  u"را به کسی نمی\u200Cدهیم. این رضایت اختیاری و جدا از درمان است و هر زمان بخواهید می\u200Cتوانید "
                  u"پاسختان را تغییر دهید."),
            field("consent_recall_contact", FormFieldType::yesNo, true, "",
                  u"May we contact you with recall reminders and oral health information?",
                  u"اجازه می\u200Cدهید برای یادآوری مراجعهٔ دوره\u200Cای و اطلاعات سلامت دهان با شما تماس بگیریم؟",
                  u"This is separate from consent to treatment. Your answer does not affect your care.",
                  u"این پرسش از رضایت درمان جداست و پاسخ آن بر روند درمان شما اثری ندارد."),
            field("privacy_acknowledgement", FormFieldType::acknowledge, true, "",
                  u"I have read and understood this privacy notice. I consent to the clinic recording, storing and "
                  u"using my clinical information as described, and to it being shared in the limited circumstances "
                  u"set out above.",
                  u"این اطلاعیهٔ حریم خصوصی را خوانده\u200Cام و فهمیده\u200Cام. با ثبت، نگهداری و استفادهٔ کلینیک از "
                  u"اطلاعات بالینی\u200Cام به همان شکلی که توضیح داده شد موافقم و با اشتراک\u200Cگذاری آن در همان "
                  u"موارد محدودی که در بالا آمده نیز موافقم."),
        }));

    return forms;
}

} // namespace orvik::form_library
