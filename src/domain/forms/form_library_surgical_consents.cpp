#include "domain/forms/form_library_builders.h"

// Consents for extraction, root canal, implant and anaesthesia.

namespace orvik::form_library {

QList<FormTemplate> surgicalConsentsForms()
{
    QList<FormTemplate> forms;

    forms.append(templateOf(
        "consent_extraction", FormCategory::consent, false, u"Consent for Tooth Extraction and Oral Surgery",
        u"رضایت\u200Cنامهٔ کشیدن دندان و جراحی دهان",
        u"Informed consent for removing a tooth or for minor oral surgery: what the procedure involves, the "
        u"alternatives, and the risks.",
        u"رضایت آگاهانه برای کشیدن دندان یا جراحی دهان؛ شرح درمان، گزینه\u200Cهای دیگر و خطرهای احتمالی.",
        {
            field("treatment_details", FormFieldType::section, false, "", u"Treatment details", u"مشخصات درمان"),
            field("teeth_to_remove", FormFieldType::shortText, true, "", u"Tooth or teeth to be removed",
                  u"دندان یا دندان\u200Cهایی که کشیده می\u200Cشود", u"For example: upper right first molar, or tooth 16.",
                  u"برای نمونه: مولر اول بالا سمت راست، یا دندان ۱۶."),
            field("reason_for_removal", FormFieldType::choice, true, "", u"Main reason for removal",
                  u"دلیل اصلی کشیدن دندان",
                  u"Choose the closest reason; the dentist records the full detail in your clinical record.",
                  u"نزدیک\u200Cترین گزینه را انتخاب کنید؛ شرح کامل را دندان\u200Cپزشک در پرونده ثبت می\u200Cکند.",
                  {option("severe_decay", u"Severe decay", u"پوسیدگی شدید"),
                   option("gum_disease", u"Advanced gum disease", u"بیماری پیشرفتهٔ لثه"),
                   option("fracture", u"Fractured or broken tooth", u"شکستگی دندان"),
                   option("infection", u"Infection or abscess", u"عفونت یا آبسه"),
                   option("impaction", u"Impaction or wisdom tooth", u"نهفتگی یا دندان عقل"),
                   option("orthodontic", u"Orthodontic reasons", u"دلایل ارتودنسی"),
                   option("other", u"Other reason", u"دلیل دیگر")}),
            field("procedure_description", FormFieldType::statement, false, "",
                  u"Tooth extraction means removing a tooth from the jaw bone. The area is numbed with local "
                  u"anaesthetic, and the tooth is gently loosened from the ligament and bone that hold it and lifted "
                  u"out. You will feel pressure and pushing, but you should not feel sharp pain; tell us at once if "
                  u"you do and we will give more anaesthetic. Some teeth, especially wisdom teeth and teeth that are "
                  u"broken down or have curved roots, need a small surgical procedure: the gum is lifted, a little "
                  u"bone may be removed, and the tooth may be divided into pieces to take it out safely. The gum is "
                  u"then usually closed with stitches.",
                  u"کشیدن دندان یعنی خارج کردن دندان از استخوان فک. ناحیه با بی\u200Cحسی موضعی بی\u200Cحس می\u200Cشود "
                  u"و دندان به\u200Cآرامی از رباط و استخوانی که آن را نگه داشته\u200Cاند لق و خارج می\u200Cشود. فشار و "
                  u"هل دادن را حس می\u200Cکنید اما نباید درد تیز حس کنید؛ اگر حس کردید فوراً بگویید تا بی\u200Cحسی "
                  u"بیشتری بزنیم. برخی دندان\u200Cها، به\u200Cویژه دندان عقل و دندان\u200Cهای بسیار تخریب\u200Cشده یا "
                  u"با ریشهٔ خمیده، به جراحی کوچکی نیاز دارند: لثه کنار زده می\u200Cشود، ممکن است کمی از استخوان "
                  u"برداشته شود و دندان برای خارج شدن ایمن به چند تکه تقسیم شود. سپس لثه معمولاً بخیه زده می\u200Cشود."),
            field("benefits", FormFieldType::statement, false, "",
                  u"The purpose of removing the tooth is to relieve pain, infection, or damage that no other treatment "
                  u"can resolve, to stop the problem spreading to the neighbouring teeth, the gum, and the bone, and "
                  u"to let the area heal so that a replacement tooth (a bridge, a denture, or an implant) can be "
                  u"planned later if you want one.",
                  u"هدف از کشیدن دندان رفع درد، عفونت یا آسیبی است که با درمان دیگری برطرف نمی\u200Cشود، جلوگیری از "
                  u"گسترش مشکل به دندان\u200Cهای مجاور، لثه و استخوان، و فراهم کردن ترمیم ناحیه تا در صورت تمایل بعداً "
                  u"برای جایگزینی دندان با بریج، دندان مصنوعی یا ایمپلنت برنامه\u200Cریزی شود."),
            field("alternatives_section", FormFieldType::section, false, "", u"Alternatives", u"گزینه\u200Cهای دیگر"),
            field(
                "alternatives", FormFieldType::statement, false, "",
                u"Extraction is not always the only option. Depending on the tooth, it may be possible to keep it with "
                u"a filling, a crown, or root canal treatment, or to treat the gum disease around it. A wisdom tooth "
                u"that causes no symptoms can sometimes simply be watched with regular check-ups and X-rays. An "
                u"infection can be calmed for a time with antibiotics, but the problem usually returns if its cause "
                u"remains. You may also choose to have no treatment; the likely result is continuing or recurring pain "
                u"and infection, which can spread and become serious, and the tooth may break further and become "
                u"harder to remove later. If a tooth is removed and not replaced, the neighbouring teeth can drift and "
                u"tilt into the gap and the opposing tooth can over-erupt, which may affect your bite. Your dentist "
                u"has explained which of these alternatives apply to your tooth and why extraction is recommended.",
                u"کشیدن دندان همیشه تنها راه نیست. بسته به وضعیت دندان ممکن است بتوان آن را با ترمیم، روکش یا درمان "
                u"ریشه حفظ کرد یا بیماری لثهٔ اطراف آن را درمان کرد. دندان عقلی که مشکلی ایجاد نمی\u200Cکند گاهی فقط با "
                u"معاینه و رادیوگرافی دوره\u200Cای زیر نظر گرفته می\u200Cشود. عفونت را می\u200Cتوان با "
                u"آنتی\u200Cبیوتیک برای مدتی آرام کرد، اما اگر علت آن باقی بماند معمولاً برمی\u200Cگردد. می\u200Cتوانید "
                u"درمان را هم نپذیرید؛ پیامد احتمالی آن درد و عفونت مداوم یا تکرارشونده است که ممکن است گسترش یابد و "
                u"جدی شود و دندان بیشتر بشکند و کشیدن آن در آینده سخت\u200Cتر شود. اگر دندانی کشیده و جایگزین نشود، "
                u"دندان\u200Cهای مجاور ممکن است به سمت فضای خالی حرکت کنند و کج شوند و دندان مقابل بیش از حد رشد کند "
                u"که ممکن است بر بایت شما اثر بگذارد. دندان\u200Cپزشک توضیح داده کدام گزینه\u200Cها دربارهٔ دندان شما "
                u"صدق می\u200Cکند و چرا کشیدن آن پیشنهاد می\u200Cشود."),
            field("risks_section", FormFieldType::section, false, "", u"Risks and possible complications",
                  u"خطرها و عوارض احتمالی"),
            field("risks_common", FormFieldType::statement, false, "",
                  u"Every extraction carries some risk. Most people have some pain, swelling, and stiffness of the jaw "
                  u"for a few days, and some bruising of the face, which settles by itself. Bleeding for a few hours "
                  u"is normal, and occasionally it restarts later and needs pressure or a stitch. In about one in "
                  u"twenty extractions the blood clot is lost from the socket, causing a painful dry socket a few days "
                  u"later; it is more likely in smokers and after lower wisdom teeth, and it is treated with a "
                  u"soothing dressing. The socket can become infected and need cleaning or antibiotics. The corners of "
                  u"the mouth may be stretched and sore, and a neighbouring tooth or filling may be chipped or "
                  u"loosened. Small sharp pieces of bone can work their way out of the gum during healing.",
                  u"هر کشیدن دندانی خطرهایی دارد. بیشتر افراد تا چند روز درد، تورم و خشکی فک و گاهی کبودی صورت دارند "
                  u"که خودبه\u200Cخود برطرف می\u200Cشود. خونریزی تا چند ساعت طبیعی است و گاهی بعداً دوباره شروع "
                  u"می\u200Cشود و به فشار یا بخیه نیاز پیدا می\u200Cکند. در حدود یک مورد از هر بیست کشیدن، لخته از "
                  u"حفره از دست می\u200Cرود و چند روز بعد حفرهٔ خشک دردناک پدید می\u200Cآید؛ این در افراد سیگاری و پس "
                  u"از کشیدن دندان عقل پایین شایع\u200Cتر است و با پانسمان تسکین\u200Cدهنده درمان می\u200Cشود. حفره "
                  u"ممکن است عفونی شود و به شست\u200Cوشو یا آنتی\u200Cبیوتیک نیاز پیدا کند. گوشه\u200Cهای لب ممکن است "
                  u"کشیده و دردناک شوند و دندان یا ترمیم مجاور ممکن است لب\u200Cپریده یا لق شود. تکه\u200Cهای کوچک و "
                  u"تیز استخوان ممکن است هنگام ترمیم از لثه بیرون بیایند."),
            field("risks_surgical", FormFieldType::statement, false, "",
                  u"Some risks depend on the tooth itself and on the shape of its roots. A tooth that is heavily "
                  u"filled, decayed, or root treated may break during removal; part of a root may then need to be "
                  u"removed surgically, or, if it is very small and removing it would cause more harm, it may be left "
                  u"in place and watched. A surgical extraction takes longer and usually causes more swelling and "
                  u"discomfort afterwards. Rarely, a very thin or weakened jaw bone can fracture during the removal of "
                  u"a deeply buried tooth. If the procedure proves more difficult than expected, your dentist may stop "
                  u"and refer you to an oral surgeon, and you may need a further appointment.",
                  u"برخی خطرها به خود دندان و شکل ریشه\u200Cهای آن بستگی دارند. دندانی که ترمیم بزرگ، پوسیدگی یا درمان "
                  u"ریشه دارد ممکن است هنگام کشیدن بشکند؛ در این صورت ممکن است لازم باشد بخشی از ریشه با جراحی خارج "
                  u"شود، یا اگر بسیار کوچک است و خارج کردن آن آسیب بیشتری می\u200Cزند، در جای خود بماند و زیر نظر "
                  u"گرفته شود. کشیدن جراحی طولانی\u200Cتر است و معمولاً پس از آن تورم و ناراحتی بیشتری پیش می\u200Cآید. "
                  u"به\u200Cندرت ممکن است استخوان فک بسیار نازک یا ضعیف هنگام خارج کردن دندانی که عمیق نهفته است "
                  u"بشکند. اگر کار دشوارتر از انتظار باشد، دندان\u200Cپزشک ممکن است درمان را متوقف کند و شما را به "
                  u"جراح دهان ارجاع دهد و به نوبت دیگری نیاز داشته باشید."),
            field("risks_nerve_and_bone", FormFieldType::statement, false, "",
                  u"Two further risks deserve their own mention. The roots of lower back teeth, especially wisdom "
                  u"teeth, can lie close to the nerves that give feeling to the lower lip, chin, and tongue. Bruising "
                  u"of these nerves can cause tingling or numbness after the anaesthetic wears off; this usually "
                  u"recovers over weeks or months, but rarely it is permanent. Taste on one side of the tongue can be "
                  u"affected in the same way. The roots of upper back teeth can lie close to the sinus above them, and "
                  u"removing them can leave a small opening between the mouth and the sinus; most close on their own, "
                  u"but some need a further small operation to repair them. Your dentist will tell you whether your "
                  u"X-rays show the tooth close to a nerve or the sinus, and whether a scan is advised before surgery.",
                  u"دو خطر دیگر را باید جداگانه گفت. ریشهٔ دندان\u200Cهای عقبی پایین، به\u200Cویژه دندان عقل، ممکن است "
                  u"نزدیک عصب\u200Cهایی باشد که حس لب پایین، چانه و زبان را تأمین می\u200Cکنند. آسیب دیدن این "
                  u"عصب\u200Cها می\u200Cتواند پس از رفتن اثر بی\u200Cحسی باعث گزگز یا بی\u200Cحسی شود که معمولاً طی چند "
                  u"هفته یا چند ماه بهبود می\u200Cیابد اما به\u200Cندرت دائمی است. حس چشایی یک سمت زبان هم ممکن است به "
                  u"همین شکل آسیب ببیند. ریشهٔ دندان\u200Cهای عقبی بالا ممکن است نزدیک سینوس باشد و کشیدن آن\u200Cها "
                  u"ممکن است سوراخ کوچکی میان دهان و سینوس ایجاد کند؛ بیشتر آن\u200Cها خودبه\u200Cخود بسته "
                  u"می\u200Cشوند، اما برخی به جراحی کوچک دیگری نیاز دارند. دندان\u200Cپزشک به شما می\u200Cگوید آیا "
                  u"رادیوگرافی نزدیکی دندان به عصب یا سینوس را نشان می\u200Cدهد و آیا پیش از جراحی اسکن لازم است."),
            field("medical_background_section", FormFieldType::section, false, "", u"Your medical background",
                  u"سابقهٔ پزشکی شما"),
            field("blood_thinners", FormFieldType::yesNo, true, "",
                  u"Do you take any blood-thinning medicine, or do you have a bleeding disorder?",
                  u"آیا داروی رقیق\u200Cکنندهٔ خون مصرف می\u200Cکنید یا اختلال انعقاد خون دارید؟",
                  u"For example warfarin, aspirin, clopidogrel, rivaroxaban, or a condition such as haemophilia. Never "
                  u"stop a prescribed medicine on your own; tell us and we will plan the surgery around it.",
                  u"برای نمونه وارفارین، آسپرین، کلوپیدوگرل، ریواروکسابان، یا بیماری\u200Cای مانند هموفیلی. هیچ دارویی "
                  u"را خودسرانه قطع نکنید؛ به ما بگویید تا جراحی را متناسب با آن برنامه\u200Cریزی کنیم."),
            field("bone_medication", FormFieldType::yesNo, true,
                  "", u"Do you take, or have you ever taken, medicine for osteoporosis or bone strength, or had bone-related injections as part of cancer treatment?",
                  u"آیا برای پوکی استخوان یا تقویت استخوان دارو مصرف می\u200Cکنید یا کرده\u200Cاید، یا در درمان سرطان "
                  u"تزریق\u200Cهای مربوط به استخوان داشته\u200Cاید؟",
                  u"For example alendronate, zoledronic acid, or denosumab. These medicines can slow the healing of "
                  u"the jaw bone after an extraction, so the plan may need to change.",
                  u"برای نمونه آلندرونات، زولدرونیک اسید یا دنوزوماب. این داروها می\u200Cتوانند ترمیم استخوان فک را پس "
                  u"از کشیدن دندان کند کنند و ممکن است برنامهٔ درمان تغییر کند."),
            field("aftercare_section", FormFieldType::section, false, "", u"After the extraction", u"پس از کشیدن دندان"),
            field("aftercare", FormFieldType::statement, false, "",
                  u"Healing depends a great deal on what you do in the first days. Keep biting on the gauze as "
                  u"instructed, and do not rinse, spit, smoke, or drink through a straw for the first 24 hours, so "
                  u"that the blood clot stays in place. Eat soft food on the other side and avoid hot drinks until the "
                  u"numbness has gone. Take the pain relief we recommend before the anaesthetic wears off, and finish "
                  u"any antibiotic prescribed. From the next day, rinse gently with warm salt water after meals. Keep "
                  u"brushing your other teeth. If stitches were placed, they dissolve or will be removed at a review "
                  u"visit. You will receive written aftercare instructions to take home. Contact us if bleeding will "
                  u"not stop with pressure, if pain or swelling gets worse after the third day, if you develop a "
                  u"fever, or if numbness has not worn off by the next day.",
                  u"ترمیم تا حد زیادی به کارهایی بستگی دارد که در روزهای نخست انجام می\u200Cدهید. گاز را طبق دستور گاز "
                  u"بگیرید و در ۲۴ ساعت نخست دهان را نشویید، تف نکنید، سیگار نکشید و با نی ننوشید تا لخته در جای خود "
                  u"بماند. تا رفتن بی\u200Cحسی غذای نرم را با سمت دیگر دهان بخورید و نوشیدنی داغ ننوشید. مسکن پیشنهادی "
                  u"را پیش از رفتن اثر بی\u200Cحسی بخورید و آنتی\u200Cبیوتیک تجویزشده را کامل کنید. از روز بعد پس از "
                  u"غذا دهان را آرام با آب نمک ولرم بشویید و مسواک زدن دندان\u200Cهای دیگر را ادامه دهید. بخیه\u200Cها "
                  u"یا خودبه\u200Cخود جذب می\u200Cشوند یا در جلسهٔ بعد کشیده می\u200Cشوند. دستورهای کتبی مراقبت را به "
                  u"شما می\u200Cدهیم. اگر خونریزی با فشار بند نیامد، درد یا تورم پس از روز سوم بدتر شد، تب کردید یا "
                  u"بی\u200Cحسی تا روز بعد از بین نرفت، با ما تماس بگیرید."),
            field("understand_explanation", FormFieldType::acknowledge, true, "",
                  u"I have read and understood the explanation above, including the benefits, the alternatives, and "
                  u"the risks. I have had the chance to ask questions and my questions have been answered.",
                  u"توضیح\u200Cهای بالا را خوانده\u200Cام و فهمیده\u200Cام؛ شامل فایده\u200Cها، گزینه\u200Cهای دیگر و "
                  u"خطرها. فرصت پرسیدن سؤال داشته\u200Cام و به پرسش\u200Cهایم پاسخ داده شده است."),
            field("consent_to_extraction", FormFieldType::acknowledge, true, "",
                  u"I consent to the removal of the tooth or teeth named above under local anaesthetic, and I "
                  u"understand that if an unforeseen problem is found during the procedure the dentist may do what is "
                  u"immediately necessary to complete it safely. I understand that no dental treatment can be "
                  u"guaranteed and that no specific result has been promised to me.",
                  u"با کشیدن دندان یا دندان\u200Cهای نام\u200Cبرده در بالا با بی\u200Cحسی موضعی موافقم و می\u200Cدانم "
                  u"اگر حین درمان مشکل پیش\u200Cبینی\u200Cنشده\u200Cای دیده شود، دندان\u200Cپزشک می\u200Cتواند آنچه را "
                  u"برای ایمن به پایان رساندن درمان لازم است انجام دهد. می\u200Cدانم هیچ درمان دندان\u200Cپزشکی را "
                  u"نمی\u200Cتوان تضمین کرد و نتیجهٔ مشخصی به من قول داده نشده است."),
        }));

    forms.append(templateOf(
        "consent_endodontic", FormCategory::consent, false, u"Consent for Root Canal (Endodontic) Treatment",
        u"رضایت\u200Cنامهٔ درمان ریشه (عصب\u200Cکشی)",
        u"Informed consent for root canal treatment: what it involves, why a crown is usually needed afterwards, the "
        u"alternatives, and the risks.",
        u"رضایت آگاهانه برای درمان ریشه؛ شرح درمان، ضرورت روکش پس از آن، گزینه\u200Cهای دیگر و خطرهای احتمالی.",
        {
            field("treatment_details", FormFieldType::section, false, "", u"Treatment details", u"مشخصات درمان"),
            field("tooth_to_treat", FormFieldType::shortText, true, "", u"Tooth to be treated",
                  u"دندانی که درمان می\u200Cشود", u"For example: lower left first molar, or tooth 36.",
                  u"برای نمونه: مولر اول پایین سمت چپ، یا دندان ۳۶."),
            field("what_it_is", FormFieldType::statement, false, "",
                  u"Inside every tooth there is a soft tissue called the pulp, which holds the nerve and the blood "
                  u"vessels. When the pulp is inflamed or infected, usually because of deep decay, a crack, or an "
                  u"injury, it cannot heal by itself, and it can cause pain and an abscess in the bone at the tip of "
                  u"the root. Root canal treatment removes the damaged pulp so that the tooth can be kept. Under local "
                  u"anaesthetic, with a thin rubber sheet called a dam placed around the tooth to keep it clean and "
                  u"dry, the dentist makes a small opening in the crown of the tooth, cleans and shapes the narrow "
                  u"canals inside each root with fine instruments and disinfecting solutions, and then fills and seals "
                  u"the canals. X-rays are taken during treatment to check the length and the filling of the canals.",
                  u"درون هر دندان بافت نرمی به نام پالپ وجود دارد که عصب و رگ\u200Cهای خونی را در خود دارد. وقتی پالپ "
                  u"معمولاً به دلیل پوسیدگی عمیق، ترک یا ضربه ملتهب یا عفونی شود، خودبه\u200Cخود بهبود نمی\u200Cیابد و "
                  u"می\u200Cتواند باعث درد و آبسه در استخوان نوک ریشه شود. درمان ریشه پالپ آسیب\u200Cدیده را "
                  u"برمی\u200Cدارد تا دندان حفظ شود. دندان\u200Cپزشک با بی\u200Cحسی موضعی و با قرار دادن یک ورقهٔ نازک "
                  u"لاستیکی به نام رابردم دور دندان برای تمیز و خشک ماندن آن، سوراخ کوچکی در تاج دندان ایجاد "
                  u"می\u200Cکند، کانال\u200Cهای باریک درون هر ریشه را با ابزارهای ظریف و محلول\u200Cهای "
                  u"ضدعفونی\u200Cکننده تمیز و شکل\u200Cدهی می\u200Cکند و سپس کانال\u200Cها را پر و مهروموم "
                  u"می\u200Cکند. در طول درمان برای بررسی طول و پرشدگی کانال\u200Cها رادیوگرافی گرفته می\u200Cشود."),
            field("course_section", FormFieldType::section, false, "", u"Visits, the crown, and the cost",
                  u"جلسه\u200Cها، روکش و هزینه"),
            field("visits_and_crown", FormFieldType::statement, false, "",
                  u"Root canal treatment usually needs more than one appointment. Between visits a medicine is placed "
                  u"inside the tooth and covered with a temporary filling; please avoid chewing hard food on that side "
                  u"and contact us if the temporary filling comes out, because the tooth can be re-infected. Once the "
                  u"canals are sealed, the opening must be closed with a permanent restoration. A back tooth that has "
                  u"had root canal treatment becomes more brittle, and without a crown or another restoration covering "
                  u"the biting surface it is at real risk of cracking, sometimes so badly that it cannot be saved. For "
                  u"this reason we strongly recommend a crown, usually within a few weeks of finishing the root canal "
                  u"treatment. The crown is a separate treatment with its own fee, which has been explained to you or "
                  u"will be given to you in writing. Delaying the crown is the most common reason a root-treated tooth "
                  u"is lost.",
                  u"درمان ریشه معمولاً به بیش از یک جلسه نیاز دارد. میان جلسه\u200Cها دارویی درون دندان گذاشته و با "
                  u"ترمیم موقت پوشانده می\u200Cشود؛ لطفاً با آن سمت غذای سفت نجوید و اگر ترمیم موقت افتاد با ما تماس "
                  u"بگیرید، چون دندان ممکن است دوباره عفونی شود. پس از پر شدن کانال\u200Cها، سوراخ دندان باید با ترمیم "
                  u"دائمی بسته شود. دندان عقبی که درمان ریشه شده شکننده\u200Cتر می\u200Cشود و بدون روکش یا ترمیمی که "
                  u"سطح جونده را بپوشاند به\u200Cطور جدی در معرض ترک خوردن است، گاهی به حدی که دیگر قابل نگه داشتن "
                  u"نیست. به همین دلیل روکش را، معمولاً چند هفته پس از پایان درمان ریشه، جداً توصیه می\u200Cکنیم. روکش "
                  u"درمانی جداگانه با هزینهٔ خود است که برایتان توضیح داده شده یا به\u200Cصورت کتبی به شما داده "
                  u"می\u200Cشود. به تعویق انداختن روکش شایع\u200Cترین دلیل از دست رفتن دندان درمان\u200Cشده است."),
            field("alternatives_section", FormFieldType::section, false, "", u"Alternatives", u"گزینه\u200Cهای دیگر"),
            field("alternatives", FormFieldType::statement, false, "",
                  u"The realistic alternatives are extraction, or no treatment at all. Extracting the tooth removes "
                  u"the problem but leaves a gap; replacing the missing tooth with an implant, a bridge, or a denture "
                  u"is usually more complex and more costly than saving it, and leaving the gap can let neighbouring "
                  u"teeth drift and affect your bite. Having no treatment is not a safe option when the pulp is "
                  u"infected: the infection does not go away on its own, and it can cause pain, swelling, and an "
                  u"abscess that spreads into the surrounding bone and tissues, which in rare cases becomes a danger "
                  u"to general health. Antibiotics can reduce swelling for a short time but do not cure the infection "
                  u"inside the tooth. In some cases a specialist in root canal treatment may offer a better chance of "
                  u"success, and you can ask us to refer you.",
                  u"گزینه\u200Cهای واقعی دیگر، کشیدن دندان یا درمان\u200Cنکردن است. کشیدن دندان مشکل را برطرف "
                  u"می\u200Cکند اما جای خالی می\u200Cگذارد؛ جایگزینی دندان با ایمپلنت، بریج یا دندان مصنوعی معمولاً "
                  u"پیچیده\u200Cتر و پرهزینه\u200Cتر از حفظ آن است و جای خالی ممکن است باعث جابه\u200Cجایی "
                  u"دندان\u200Cهای مجاور و تغییر بایت شود. درمان\u200Cنکردن وقتی پالپ عفونی است گزینهٔ ایمنی نیست: "
                  u"عفونت خودبه\u200Cخود از بین نمی\u200Cرود و می\u200Cتواند باعث درد، تورم و آبسه\u200Cای شود که به "
                  u"استخوان و بافت\u200Cهای اطراف گسترش می\u200Cیابد و در موارد نادر سلامت عمومی را به خطر "
                  u"می\u200Cاندازد. آنتی\u200Cبیوتیک ممکن است تورم را برای مدت کوتاهی کم کند اما عفونت درون دندان را "
                  u"درمان نمی\u200Cکند. گاهی متخصص درمان ریشه شانس موفقیت بیشتری دارد و می\u200Cتوانید ارجاع بخواهید."),
            field("risks_section", FormFieldType::section, false, "", u"Risks and possible complications",
                  u"خطرها و عوارض احتمالی"),
            field(
                "risks_during_treatment", FormFieldType::statement, false, "",
                u"Some difficulties arise inside the tooth and are not always predictable from the X-ray. Canals can "
                u"be very narrow, curved, blocked by calcification, or more numerous than expected, and a canal that "
                u"cannot be found or fully cleaned lowers the chance of success. The fine instruments used to clean "
                u"the canals are made of metal and, rarely, one can separate and remain inside a canal; often it can "
                u"be removed or bypassed, and sometimes it is sealed in place without harm. Occasionally an instrument "
                u"can pass through the side or tip of a root, creating a small perforation that may need repair. A "
                u"small amount of disinfecting solution or filling material can pass beyond the tip of the root; this "
                u"usually causes no lasting problem but may make the tooth sore for a while. Teeth with large fillings "
                u"or crowns may have the filling or crown damaged while we reach the canals, and it may need "
                u"replacing. A crack that was not visible before may be found once the tooth is opened, and a cracked "
                u"tooth may not be savable. If any of these happens, we will explain the options to you, which may "
                u"include referral to a specialist or extraction.",
                u"برخی دشواری\u200Cها درون دندان پیش می\u200Cآیند و همیشه از روی رادیوگرافی قابل پیش\u200Cبینی نیستند. "
                u"کانال\u200Cها ممکن است بسیار باریک، خمیده، بسته با رسوب آهکی یا بیش از حد انتظار باشند و کانالی که "
                u"پیدا نشود یا کاملاً تمیز نشود شانس موفقیت را کم می\u200Cکند. ابزارهای ظریفی که برای تمیز کردن کانال "
                u"به کار می\u200Cروند فلزی\u200Cاند و به\u200Cندرت ممکن است یکی از آن\u200Cها بشکند و درون کانال "
                u"بماند؛ اغلب می\u200Cتوان آن را خارج کرد یا از کنارش گذشت و گاهی بدون آسیب همان\u200Cجا مهروموم "
                u"می\u200Cشود. گاهی ابزار از دیوارهٔ کناری یا نوک ریشه عبور می\u200Cکند و سوراخ کوچکی ایجاد می\u200Cکند "
                u"که ممکن است به ترمیم نیاز داشته باشد. مقدار کمی از محلول ضدعفونی یا مادهٔ پرکننده ممکن است از نوک "
                u"ریشه بیرون برود؛ این معمولاً مشکل ماندگاری ایجاد نمی\u200Cکند اما ممکن است دندان تا مدتی حساس باشد. "
                u"در دندان\u200Cهایی با ترمیم بزرگ یا روکش، ممکن است هنگام دسترسی به کانال\u200Cها ترمیم یا روکش آسیب "
                u"ببیند و نیاز به تعویض پیدا کند. ممکن است پس از باز کردن دندان ترکی پیدا شود که پیش\u200Cتر دیده "
                u"نمی\u200Cشد و دندان ترک\u200Cخورده ممکن است قابل نگه داشتن نباشد. در این صورت گزینه\u200Cها را، که "
                u"ممکن است شامل ارجاع به متخصص یا کشیدن دندان باشد، برایتان توضیح می\u200Cدهیم."),
            field("risks_after_treatment", FormFieldType::statement, false, "",
                  u"Afterwards, the tooth and the gum around it are commonly tender to bite on for a few days, and "
                  u"simple painkillers usually control this. Occasionally, and more often when the tooth was badly "
                  u"infected, a flare-up of pain and swelling occurs a day or two after a visit; it is treated with "
                  u"stronger pain relief, sometimes antibiotics, or by cleaning the canals again, so please contact us "
                  u"if it happens. The numbness from the anaesthetic normally wears off within a few hours. A tooth "
                  u"that has had its pulp removed can slowly darken over the years, which can be treated if it "
                  u"concerns you. The tooth can still decay, and the gum around it can still develop disease, so "
                  u"regular brushing, cleaning between the teeth, and check-ups remain essential. Until the permanent "
                  u"restoration is placed, the tooth is weak and should not be used for hard chewing.",
                  u"پس از درمان، دندان و لثهٔ اطراف آن معمولاً تا چند روز هنگام گاز گرفتن حساس\u200Cاند و مسکن\u200Cهای "
                  u"ساده معمولاً آن را کنترل می\u200Cکنند. گاهی، و بیشتر وقتی دندان به\u200Cشدت عفونی بوده، یکی دو روز "
                  u"پس از جلسهٔ درمان درد و تورم شدت می\u200Cگیرد که با مسکن قوی\u200Cتر، گاهی آنتی\u200Cبیوتیک یا تمیز "
                  u"کردن دوبارهٔ کانال\u200Cها درمان می\u200Cشود؛ اگر چنین شد با ما تماس بگیرید. بی\u200Cحسی معمولاً ظرف "
                  u"چند ساعت از بین می\u200Cرود. دندانی که پالپ آن برداشته شده ممکن است طی سال\u200Cها کم\u200Cکم تیره "
                  u"شود که اگر نگرانتان کند قابل درمان است. دندان همچنان ممکن است بپوسد و لثهٔ اطراف آن بیمار شود، پس "
                  u"مسواک زدن، تمیز کردن بین دندان\u200Cها و معاینهٔ منظم ضروری است. تا گذاشتن ترمیم دائمی، دندان ضعیف "
                  u"است و نباید با آن چیز سفت جوید."),
            field("risks_outcome", FormFieldType::statement, false, "",
                  u"Root canal treatment has a high success rate, but no dentist can guarantee it, because the outcome "
                  u"depends on the anatomy inside the root, on how much sound tooth is left, on the seal of the final "
                  u"restoration, and on how you heal. Most treated teeth last for many years. Sometimes, however, "
                  u"infection persists or returns, months or even years later. It may then be possible to repeat the "
                  u"treatment, to perform a small surgical procedure at the tip of the root, or, if neither is likely "
                  u"to work, to extract the tooth. Any such further treatment would carry its own fee.",
                  u"درمان ریشه میزان موفقیت بالایی دارد اما هیچ دندان\u200Cپزشکی نمی\u200Cتواند آن را تضمین کند، زیرا "
                  u"نتیجه به ساختار درون ریشه، مقدار دندان سالم باقی\u200Cمانده، آب\u200Cبندی ترمیم نهایی و چگونگی "
                  u"بهبود بدن شما بستگی دارد. بیشتر دندان\u200Cهای درمان\u200Cشده سال\u200Cها دوام می\u200Cآورند. با "
                  u"این حال گاهی عفونت ماه\u200Cها یا حتی سال\u200Cها بعد باقی می\u200Cماند یا برمی\u200Cگردد. در این "
                  u"صورت ممکن است بتوان درمان را تکرار کرد، جراحی کوچکی در نوک ریشه انجام داد یا اگر هیچ\u200Cکدام "
                  u"مؤثر نباشد، دندان را کشید. هر درمان بعدی هزینهٔ خود را دارد."),
            field("understand_explanation", FormFieldType::acknowledge, true, "",
                  u"I have read and understood the explanation above, including what the treatment involves, the "
                  u"alternatives, and the risks. I have had the chance to ask questions and my questions have been "
                  u"answered.",
                  u"توضیح\u200Cهای بالا را خوانده\u200Cام و فهمیده\u200Cام؛ شامل شرح درمان، گزینه\u200Cهای دیگر و "
                  u"خطرها. فرصت پرسیدن سؤال داشته\u200Cام و به پرسش\u200Cهایم پاسخ داده شده است."),
            field("understand_crown_needed", FormFieldType::acknowledge, true, "",
                  u"I understand that after the root canal treatment this tooth will almost certainly need a crown or "
                  u"another restoration covering the whole biting surface, that this is charged separately, and that "
                  u"delaying it puts the tooth at risk of fracturing and being lost.",
                  u"می\u200Cدانم این دندان پس از درمان ریشه تقریباً به\u200Cطور قطع به روکش یا ترمیمی نیاز دارد که تمام "
                  u"سطح جونده را بپوشاند، هزینهٔ آن جداگانه حساب می\u200Cشود و اگر آن را به تعویق بیندازم، دندان در "
                  u"معرض شکستن و از دست رفتن قرار می\u200Cگیرد."),
            field("consent_to_treatment", FormFieldType::acknowledge, true, "",
                  u"I consent to root canal treatment on the tooth named above. I understand that the outcome cannot "
                  u"be guaranteed, that the treatment may have to be changed or stopped if the tooth turns out not to "
                  u"be savable, and that no specific result has been promised to me.",
                  u"با انجام درمان ریشه روی دندانی که در بالا نام برده شده موافقم. می\u200Cدانم نتیجهٔ درمان را "
                  u"نمی\u200Cتوان تضمین کرد، اگر معلوم شود دندان قابل نگه داشتن نیست ممکن است درمان تغییر کند یا متوقف "
                  u"شود، و نتیجهٔ مشخصی به من قول داده نشده است."),
        }));

    forms.append(templateOf(
        "consent_implant", FormCategory::consent, false, u"Consent for Dental Implant Treatment",
        u"رضایت\u200Cنامهٔ درمان ایمپلنت دندانی",
        u"Informed consent for implant treatment: the stages and timeline, why a quoted plan may change, the "
        u"alternatives including no treatment, the material risks, and the lifelong maintenance an implant needs.",
        u"رضایت آگاهانه برای درمان ایمپلنت: مراحل و زمان\u200Cبندی، دلیل تغییر احتمالی طرح درمان، گزینه\u200Cهای "
        u"جایگزین از جمله درمان\u200Cنکردن، خطرهای مهم، و مراقبت همیشگی که ایمپلنت نیاز دارد.",
        {
            field("site_section", FormFieldType::section, false, "", u"Treatment site", u"ناحیهٔ درمان"),
            field("implant_site", FormFieldType::shortText, true, "", u"Tooth or teeth to be replaced with an implant",
                  u"دندان یا دندان\u200Cهایی که با ایمپلنت جایگزین می\u200Cشوند",
                  u"For example: upper right first molar, or tooth 16.", u"مثلاً آسیای اول بالا سمت راست، یا دندان ۱۶."),
            field("bone_graft_planned", FormFieldType::yesNo, true, "",
                  u"Bone grafting or a sinus lift is planned as part of this treatment",
                  u"پیوند استخوان یا بالا بردن سینوس هم بخشی از این درمان است",
                  u"Your dentist will tell you if extra bone is needed to support the implant.",
                  u"اگر برای نگه\u200Cداشتن ایمپلنت به استخوان بیشتری نیاز باشد، دندان\u200Cپزشک به شما می\u200Cگوید."),
            field("treatment_section", FormFieldType::section, false, "", u"What the treatment involves",
                  u"این درمان چگونه انجام می\u200Cشود"),
            field(
                "stages_and_timeline", FormFieldType::statement, false, "",
                u"A dental implant is a small titanium or ceramic post placed into the jawbone to take the place of "
                u"the root of a missing tooth. Treatment happens in stages. First, under local anaesthetic, the gum is "
                u"opened, a precise channel is prepared in the bone and the implant is placed; the gum is then "
                u"stitched. The implant needs time to bond with the bone, usually two to four months in the lower jaw "
                u"and three to six in the upper jaw, and longer if bone grafting or a sinus lift is needed. During "
                u"this time you may wear a temporary tooth. Then the implant is uncovered if needed, impressions or "
                u"scans are taken, and the final crown, bridge or denture is made and fitted. The whole course "
                u"commonly takes three to nine months.",
                u"ایمپلنت دندانی پایهٔ کوچکی از تیتانیوم یا سرامیک است که در استخوان فک قرار می\u200Cگیرد تا جای ریشهٔ "
                u"دندان ازدست\u200Cرفته را بگیرد. درمان در چند مرحله انجام می\u200Cشود. نخست با بی\u200Cحسی موضعی لثه "
                u"باز، مسیر دقیقی در استخوان آماده و ایمپلنت گذاشته می\u200Cشود و سپس لثه بخیه می\u200Cخورد. ایمپلنت "
                u"برای جوش خوردن با استخوان زمان لازم دارد، معمولاً در فک پایین دو تا چهار ماه و در فک بالا سه تا شش "
                u"ماه و اگر پیوند استخوان یا بالا بردن سینوس لازم باشد بیشتر. در این مدت ممکن است دندان موقت داشته "
                u"باشید. سپس در صورت نیاز سر ایمپلنت باز می\u200Cشود، قالب یا اسکن گرفته می\u200Cشود و روکش، بریج یا "
                u"دندان مصنوعی نهایی ساخته و نصب می\u200Cشود. کل درمان معمولاً سه تا نه ماه طول می\u200Cکشد."),
            field("plan_may_change", FormFieldType::statement, false, "",
                  u"The plan and the fee quoted to you are based on the examination, radiographs and scans available "
                  u"today. Sometimes the bone or gum is found to be different once the area is opened: there may be "
                  u"less bone than expected, the bone may be softer, or an infection may be found. The dentist may "
                  u"then need to place a different size of implant, add a bone graft, delay placing the implant until "
                  u"a graft has healed, or, rarely, stop and reschedule. If this changes the fee, we will explain it "
                  u"to you. If a change is needed while you are under anaesthetic, the dentist will do only what was "
                  u"discussed with you as a possibility.",
                  u"طرح درمان و هزینه\u200Cای که به شما اعلام شده بر پایهٔ معاینه، رادیوگرافی و اسکن\u200Cهای امروز "
                  u"است. گاهی پس از باز کردن ناحیه معلوم می\u200Cشود استخوان یا لثه وضعیت دیگری دارد: ممکن است استخوان "
                  u"کمتر یا نرم\u200Cتر از انتظار باشد یا عفونتی دیده شود. در این صورت ممکن است دندان\u200Cپزشک "
                  u"ایمپلنتی با اندازهٔ دیگر بگذارد، پیوند استخوان اضافه کند، گذاشتن ایمپلنت را تا ترمیم پیوند به تعویق "
                  u"بیندازد یا به\u200Cندرت درمان را متوقف و زمان دیگری تعیین کند. اگر این تغییرها هزینه را تغییر دهد، "
                  u"برایتان توضیح می\u200Cدهیم و هنگام بی\u200Cحسی فقط کاری انجام می\u200Cشود که پیش\u200Cتر دربارهٔ "
                  u"احتمال آن با شما صحبت شده است."),
            field("alternatives_section", FormFieldType::section, false, "", u"Benefits and alternatives",
                  u"مزایا و گزینه\u200Cهای جایگزین"),
            field(
                "benefits_and_alternatives", FormFieldType::statement, false, "",
                u"An implant replaces a missing tooth without cutting down the healthy teeth on either side, it is "
                u"fixed rather than removable, and it helps preserve the bone at that site. It can restore chewing and "
                u"appearance and, with good care, can last for many years. The alternatives have been discussed with "
                u"you: a fixed bridge, which is quicker but requires preparing the neighbouring teeth; a removable "
                u"partial denture, which is less costly but less stable and comfortable; a resin-bonded bridge in "
                u"suitable cases; or leaving the space, which costs nothing but may allow the neighbouring and "
                u"opposing teeth to drift and the bone to shrink over time. Each option has its own benefits, risks "
                u"and costs, and you may choose any of them, or no treatment.",
                u"ایمپلنت بدون تراشیدن دندان\u200Cهای سالم دو طرف، جای دندان ازدست\u200Cرفته را می\u200Cگیرد، ثابت است "
                u"نه متحرک، و به حفظ استخوان آن ناحیه کمک می\u200Cکند. ایمپلنت جویدن و ظاهر را بازمی\u200Cگرداند و با "
                u"مراقبت خوب سال\u200Cها دوام می\u200Cآورد. گزینه\u200Cهای دیگر با شما بررسی شده\u200Cاند: بریج ثابت "
                u"که سریع\u200Cتر است اما به تراش دندان\u200Cهای مجاور نیاز دارد؛ دندان مصنوعی متحرک که ارزان\u200Cتر "
                u"است اما ثبات و راحتی کمتری دارد؛ بریج چسبی در موارد مناسب؛ یا خالی گذاشتن فضا که هزینه\u200Cای ندارد "
                u"اما ممکن است باعث حرکت دندان\u200Cهای مجاور و مقابل و تحلیل استخوان با گذشت زمان شود. هر گزینه "
                u"فایده\u200Cها، خطرها و هزینهٔ خود را دارد و می\u200Cتوانید هر کدام یا هیچ\u200Cکدام را انتخاب کنید."),
            field("risks_section", FormFieldType::section, false, "", u"Risks", u"خطرها"),
            field("material_risks", FormFieldType::statement, false, "",
                  u"Implant treatment is usually successful, but no result can be guaranteed. After surgery, pain, "
                  u"swelling and bruising are common for a few days, and bleeding and infection can occur. An implant "
                  u"may fail to bond with the bone, or may loosen later, and then it has to be removed; a new implant "
                  u"can often be placed after healing. Implants in the lower jaw can lie close to the nerve that gives "
                  u"feeling to the lip, chin and tongue, and bruising of the nerve can cause numbness or tingling, "
                  u"which usually recovers but rarely is permanent. In the upper jaw, an implant can enter the sinus, "
                  u"which may cause sinus problems or need further treatment. Neighbouring teeth can rarely be "
                  u"damaged. Bone grafts may not take fully. Over the years, gum and bone around an implant can become "
                  u"inflamed and be lost, much like gum disease, and parts such as screws and crowns can loosen, chip "
                  u"or break and need repair.",
                  u"درمان ایمپلنت معمولاً موفق است، اما هیچ نتیجه\u200Cای را نمی\u200Cتوان تضمین کرد. پس از جراحی، درد، "
                  u"تورم و کبودی تا چند روز شایع است و ممکن است خونریزی و عفونت پیش بیاید. ممکن است ایمپلنت با استخوان "
                  u"جوش نخورد یا بعدها لق شود و ناچار خارج شود؛ اغلب پس از ترمیم می\u200Cتوان ایمپلنت تازه\u200Cای "
                  u"گذاشت. ایمپلنت\u200Cهای فک پایین ممکن است نزدیک عصبی باشند که حس لب، چانه و زبان را تأمین "
                  u"می\u200Cکند و آسیب این عصب می\u200Cتواند باعث بی\u200Cحسی یا گزگز شود که معمولاً بهبود می\u200Cیابد "
                  u"اما به\u200Cندرت دائمی است. در فک بالا ممکن است ایمپلنت وارد سینوس شود و مشکل سینوسی ایجاد کند یا "
                  u"درمان بیشتری لازم باشد. به\u200Cندرت دندان\u200Cهای مجاور آسیب می\u200Cبینند. ممکن است پیوند "
                  u"استخوان کاملاً نگیرد. با گذشت سال\u200Cها لثه و استخوان اطراف ایمپلنت ممکن است مانند بیماری لثه "
                  u"ملتهب شود و از دست برود و قطعه\u200Cهایی مانند پیچ و روکش ممکن است شل شوند، لب\u200Cپر شوند یا "
                  u"بشکنند و به تعمیر نیاز داشته باشند."),
            field("aesthetic_limits", FormFieldType::statement, false, "",
                  u"Where the implant is in the smile zone there are limits to what can be achieved. If bone and gum "
                  u"have been lost, the implant tooth may look longer than its neighbours, a dark line or a gap may "
                  u"show at the gum, and the gum may shrink further over time. Grafting can improve this but cannot "
                  u"always match the natural tooth exactly.",
                  u"وقتی ایمپلنت در ناحیهٔ لبخند است، نتیجهٔ زیبایی محدودیت\u200Cهایی دارد. اگر استخوان و لثه از دست "
                  u"رفته باشد، ممکن است دندان ایمپلنت بلندتر از دندان\u200Cهای کناری دیده شود، خط تیره یا "
                  u"فاصله\u200Cای در لبهٔ لثه پیدا باشد و لثه با گذشت زمان بیشتر تحلیل رود. پیوند می\u200Cتواند آن را "
                  u"بهتر کند اما همیشه با دندان طبیعی کاملاً یکسان نمی\u200Cشود."),
            field("risk_factors", FormFieldType::statement, false, "",
                  u"Some factors clearly raise the chance of failure. Smoking is the most important: it slows healing "
                  u"and significantly increases the risk of the implant failing, both early and over the years, and we "
                  u"strongly advise stopping at least two weeks before and for two months after surgery. Poorly "
                  u"controlled diabetes, radiotherapy to the head and neck, medicines for osteoporosis or cancer that "
                  u"affect the bone, a weakened immune system, untreated gum disease and heavy grinding or clenching "
                  u"also increase the risk. Please tell us about any of these, and about any change in your health or "
                  u"medicines during treatment, so that the plan can be adapted.",
                  u"برخی عوامل به\u200Cروشنی احتمال شکست را بالا می\u200Cبرند. سیگار مهم\u200Cترین آن\u200Cهاست: ترمیم "
                  u"را کند می\u200Cکند و خطر شکست ایمپلنت را، چه در آغاز و چه در طول سال\u200Cها، به\u200Cشدت افزایش "
                  u"می\u200Cدهد؛ توصیهٔ جدی ما ترک سیگار دست\u200Cکم دو هفته پیش و دو ماه پس از جراحی است. دیابت "
                  u"کنترل\u200Cنشده، پرتودرمانی سر و گردن، داروهای پوکی استخوان یا سرطان که بر استخوان اثر "
                  u"می\u200Cگذارند، ضعف سیستم ایمنی، بیماری لثهٔ درمان\u200Cنشده و دندان\u200Cقروچه یا فشردن شدید "
                  u"دندان\u200Cها نیز خطر را بیشتر می\u200Cکنند. لطفاً هر یک از این موارد و هر تغییر در سلامت یا "
                  u"داروهایتان را در طول درمان به ما بگویید تا طرح درمان متناسب شود."),
            field("maintenance_section", FormFieldType::section, false, "", u"Long-term care", u"مراقبت بلندمدت"),
            field(
                "lifelong_maintenance", FormFieldType::statement, false, "",
                u"An implant is not a tooth that looks after itself. The gum and bone around it need the same daily "
                u"care as natural teeth: careful brushing twice a day and cleaning around the implant with floss, "
                u"interdental brushes or a water flosser, as shown to you. You will need regular check-ups and "
                u"professional cleaning, usually every three to six months at first, with X-rays from time to time to "
                u"check the bone level. If you grind your teeth, a night guard may be advised to protect the implant. "
                u"Loose screws, worn parts and chipped crowns can be repaired if treated early, so contact us if the "
                u"implant tooth feels loose, the gum bleeds or swells, or your bite changes. Maintenance and repairs "
                u"are charged separately.",
                u"ایمپلنت دندانی نیست که خودش از خودش مراقبت کند. لثه و استخوان اطراف آن همان مراقبت روزانهٔ دندان "
                u"طبیعی را لازم دارند: مسواک زدن دقیق دو بار در روز و تمیز کردن اطراف ایمپلنت با نخ دندان، مسواک "
                u"بین\u200Cدندانی یا دستگاه شست\u200Cوشوی آبی، همان\u200Cطور که آموزش داده شده است. به معاینه و "
                u"جرم\u200Cگیری منظم، معمولاً در آغاز هر سه تا شش ماه، و گاهی رادیوگرافی برای بررسی سطح استخوان نیاز "
                u"دارید. اگر دندان\u200Cقروچه دارید، ممکن است نایت\u200Cگارد برای محافظت از ایمپلنت توصیه شود. پیچ شل، "
                u"قطعهٔ فرسوده و روکش لب\u200Cپریده اگر زود درمان شوند قابل تعمیرند؛ پس اگر دندان ایمپلنت لق شد، لثه "
                u"خونریزی یا تورم داشت یا بایت شما تغییر کرد با ما تماس بگیرید. هزینهٔ مراقبت و تعمیرها جداگانه است."),
            field(
                "questions_recorded", FormFieldType::longText, false, "",
                u"Questions you asked and the answers given, or anything else you want recorded",
                u"پرسش\u200Cهایی که مطرح کردید و پاسخ\u200Cهایی که گرفتید، یا هر نکتهٔ دیگری که می\u200Cخواهید ثبت شود"),
            field("implant_consent_ack", FormFieldType::acknowledge, true, "",
                  u"I have read and understood the information above. I have had the opportunity to ask questions and "
                  u"they were answered to my satisfaction. I understand that no guarantee of success has been given. I "
                  u"consent to implant treatment at the site recorded above, including any bone grafting or sinus lift "
                  u"agreed with me.",
                  u"اطلاعات بالا را خوانده\u200Cام و فهمیده\u200Cام. فرصت پرسیدن داشته\u200Cام و به پرسش\u200Cهایم "
                  u"پاسخ قانع\u200Cکننده داده شده است. می\u200Cدانم که هیچ تضمینی برای موفقیت داده نشده است. با انجام "
                  u"درمان ایمپلنت در ناحیهٔ ثبت\u200Cشده در بالا، همراه با پیوند استخوان یا بالا بردن سینوسی که با من "
                  u"توافق شده، موافقم."),
        }));

    forms.append(templateOf(
        "consent_anesthesia", FormCategory::consent, false, u"Consent for Local Anaesthesia and Sedation",
        u"رضایت\u200Cنامهٔ بی\u200Cحسی موضعی و آرام\u200Cبخشی",
        u"Safety screening and informed consent for local anaesthetic, nitrous oxide, oral sedation, or referral for "
        u"intravenous sedation or general anaesthesia, with the aftercare rules that follow.",
        u"بررسی ایمنی و رضایت آگاهانه برای بی\u200Cحسی موضعی، اکسید نیتروژن، آرام\u200Cبخش خوراکی، یا ارجاع برای "
        u"آرام\u200Cبخشی وریدی یا بی\u200Cهوشی عمومی، همراه با دستورهای مراقبت پس از آن.",
        {
            field("method_section", FormFieldType::section, false, "", u"Method planned", u"روش انتخاب\u200Cشده"),
            field("anaesthesia_method", FormFieldType::choice, true, "", u"Method planned for this appointment",
                  u"روشی که برای این نوبت در نظر گرفته شده", u"", u"",
                  {option("local_only", u"Local anaesthetic only", u"فقط بی\u200Cحسی موضعی"),
                   option("local_nitrous", u"Local anaesthetic with nitrous oxide (inhalation sedation)",
                          u"بی\u200Cحسی موضعی همراه با اکسید نیتروژن (آرام\u200Cبخشی استنشاقی)"),
                   option("local_oral_sedation", u"Local anaesthetic with oral sedation",
                          u"بی\u200Cحسی موضعی همراه با آرام\u200Cبخش خوراکی"),
                   option("referral_iv_ga", u"Referral for intravenous sedation or general anaesthesia",
                          u"ارجاع برای آرام\u200Cبخشی وریدی یا بی\u200Cهوشی عمومی")}),
            field("screening_section", FormFieldType::section, false, "", u"Health screening", u"بررسی وضعیت سلامت"),
            field("prior_reaction", FormFieldType::yesNo, true,
                  "", u"Have you ever had a bad reaction to a dental or medical anaesthetic, or to adrenaline (epinephrine)?",
                  u"تا به حال به بی\u200Cحسی دندان\u200Cپزشکی، بی\u200Cهوشی، یا آدرنالین (اپینفرین) واکنش بدی "
                  u"داشته\u200Cاید؟",
                  u"Fainting, palpitations, a rash, swelling or difficulty breathing all count.",
                  u"غش کردن، تپش قلب، کهیر، تورم یا سختی نفس\u200Cکشیدن هم به حساب می\u200Cآید."),
            field("prior_reaction_detail", FormFieldType::longText, false, "",
                  u"If yes, describe what happened and when", u"اگر بله، بنویسید چه اتفاقی افتاد و چه زمانی"),
            field("heart_or_bp_condition", FormFieldType::yesNo, true, "",
                  u"Do you have a heart condition or high or low blood pressure? This includes angina, an irregular "
                  u"heartbeat, a previous heart attack or stroke, a heart valve problem, or a device that regulates "
                  u"your heart rhythm.",
                  u"بیماری قلبی یا فشار خون بالا یا پایین دارید؟ آنژین، بی\u200Cنظمی ضربان، سکتهٔ قلبی یا مغزی در "
                  u"گذشته، مشکل دریچهٔ قلب، یا دستگاه تنظیم ضربان قلب هم شامل می\u200Cشود."),
            field("pregnant_or_breastfeeding", FormFieldType::yesNo, false, "",
                  u"Are you pregnant, do you think you may be pregnant, or are you breastfeeding?",
                  u"باردار هستید، احتمال بارداری می\u200Cدهید، یا شیر می\u200Cدهید؟",
                  u"This affects which medicines we can use and when treatment is best carried out. Leave blank if it "
                  u"does not apply to you.",
                  u"این موضوع در انتخاب دارو و زمان مناسب درمان اثر دارد. اگر دربارهٔ شما صدق نمی\u200Cکند، خالی "
                  u"بگذارید."),
            field("current_medications", FormFieldType::longText, true, "",
                  u"List every medicine you take, including anything for anxiety or sleep, painkillers, blood "
                  u"thinners, herbal remedies and recreational drugs. Tell us as well if you have drunk alcohol in the "
                  u"past 24 hours.",
                  u"همهٔ داروهایی را که مصرف می\u200Cکنید بنویسید؛ از جمله داروی اضطراب یا خواب، مسکن، رقیق\u200Cکنندهٔ "
                  u"خون، داروی گیاهی و مواد مخدر. اگر در ۲۴ ساعت گذشته الکل مصرف کرده\u200Cاید هم بنویسید.",
                  u"Write \"none\" if this does not apply to you.", u"اگر موردی ندارید، بنویسید «ندارم»."),
            field("sedation_section", FormFieldType::section, false, "", u"For sedation only",
                  u"فقط در صورت آرام\u200Cبخشی"),
            field("responsible_escort", FormFieldType::yesNo, false, "",
                  u"Is a responsible adult available to bring you, stay with you and take you home afterwards?",
                  u"فرد بزرگسال مسئولی هست که شما را بیاورد، همراهتان بماند و پس از درمان به خانه ببرد؟",
                  u"Sedation cannot go ahead without one. Leave blank if you are having local anaesthetic only.",
                  u"بدون همراه، آرام\u200Cبخشی انجام نمی\u200Cشود. اگر فقط بی\u200Cحسی موضعی دارید، خالی بگذارید."),
            field("fasting_instructions_understood", FormFieldType::yesNo, false,
                  "", u"Have you been given fasting instructions, meaning when to stop eating and drinking, and do you understand them?",
                  u"دستور ناشتا بودن، یعنی اینکه از چه ساعتی نباید چیزی بخورید و بیاشامید، به شما داده شده و آن را "
                  u"فهمیده\u200Cاید؟",
                  u"Leave blank if you are having local anaesthetic only.",
                  u"اگر فقط بی\u200Cحسی موضعی دارید، خالی بگذارید."),
            field("expect_section", FormFieldType::section, false, "", u"What to expect", u"چه انتظاری داشته باشید"),
            field("what_to_expect", FormFieldType::statement, false, "",
                  u"Local anaesthetic is given by injection next to the tooth or the nerve that supplies it, usually "
                  u"after a numbing gel is applied to the gum. You may feel a brief sting, and the area becomes numb "
                  u"within a few minutes. You will still feel pressure and movement during treatment, but not sharp "
                  u"pain; if you do, raise your hand and we will give more anaesthetic. The numbness lasts from one to "
                  u"several hours, and a lower jaw injection also numbs the lip and tongue on that side. Do not eat, "
                  u"or drink anything hot, until the feeling has returned, and take care not to bite your lip or "
                  u"tongue. Children should be watched closely. With nitrous oxide you breathe a mixture of gas and "
                  u"oxygen through a small nose mask; you stay awake and relaxed and recover within minutes after "
                  u"breathing pure oxygen. With oral sedation you take a tablet before treatment; you will be drowsy "
                  u"and may remember little, you must not come alone, and the effects can last for the rest of the "
                  u"day. Intravenous sedation and general anaesthesia are given only by trained teams in a suitable "
                  u"setting, and a separate consent is taken there.",
                  u"بی\u200Cحسی موضعی با تزریق در کنار دندان یا عصب آن انجام می\u200Cشود و معمولاً پیش از آن ژل "
                  u"بی\u200Cحس\u200Cکننده روی لثه زده می\u200Cشود. ممکن است سوزش کوتاهی حس کنید و ظرف چند دقیقه ناحیه "
                  u"بی\u200Cحس می\u200Cشود. در طول درمان فشار و حرکت را حس می\u200Cکنید اما نباید درد تیز حس کنید؛ اگر "
                  u"حس کردید دستتان را بالا ببرید تا بی\u200Cحسی بیشتری بزنیم. بی\u200Cحسی از یک تا چند ساعت "
                  u"می\u200Cماند و تزریق فک پایین لب و زبان همان سمت را هم بی\u200Cحس می\u200Cکند. تا برگشتن حس چیزی "
                  u"نخورید و نوشیدنی داغ ننوشید و مراقب باشید لب یا زبانتان را گاز نگیرید. کودکان را از نزدیک زیر نظر "
                  u"داشته باشید. در آرام\u200Cبخشی با اکسید نیتروژن، مخلوطی از گاز و اکسیژن را با ماسک کوچکی روی بینی "
                  u"تنفس می\u200Cکنید، بیدار و آرام می\u200Cمانید و پس از تنفس اکسیژن خالص ظرف چند دقیقه به حالت عادی "
                  u"برمی\u200Cگردید. در آرام\u200Cبخشی خوراکی پیش از درمان قرصی می\u200Cخورید، خواب\u200Cآلود "
                  u"می\u200Cشوید و ممکن است چیز زیادی به یاد نیاورید؛ نباید تنها بیایید و اثر آن ممکن است تا پایان روز "
                  u"بماند. آرام\u200Cبخشی وریدی و بی\u200Cهوشی عمومی فقط به دست تیم\u200Cهای آموزش\u200Cدیده و در مکان "
                  u"مناسب انجام می\u200Cشود و در آنجا رضایت جداگانه گرفته می\u200Cشود."),
            field("anaesthesia_risks_section", FormFieldType::section, false, "", u"Risks", u"خطرها"),
            field(
                "anaesthesia_risks", FormFieldType::statement, false, "",
                u"Local anaesthetic is one of the safest procedures in medicine, but it is not free of risk. Common "
                u"and minor effects include soreness or bruising where the injection was given, a brief racing of the "
                u"heart or shakiness from the adrenaline in the anaesthetic, and accidentally biting the numb lip or "
                u"cheek. Less commonly, the jaw muscles become stiff and sore for a few days, or the anaesthetic fails "
                u"to work fully, especially where there is infection, and more injections or another appointment are "
                u"needed. Rarely, the needle or the anaesthetic irritates a nerve, causing numbness, tingling or "
                u"altered taste that lasts for weeks or months and, very rarely, is permanent. True allergy to modern "
                u"local anaesthetics is very rare, but a severe allergic reaction can be life-threatening, and the "
                u"clinic is equipped and trained to treat it. Sedation adds its own risks: the breathing can become "
                u"too shallow, the blood pressure can fall, nausea and vomiting can occur, and a small number of "
                u"people become agitated rather than calm. These are why your health questions matter, why your "
                u"breathing and oxygen level are monitored throughout, and why emergency drugs and equipment are "
                u"always ready.",
                u"بی\u200Cحسی موضعی یکی از ایمن\u200Cترین کارهای پزشکی است اما بی\u200Cخطر نیست. عوارض شایع و جزئی "
                u"شامل درد یا کبودی محل تزریق، تپش کوتاه قلب یا لرزش به دلیل آدرنالینِ ماده بی\u200Cحسی و گاز گرفتن "
                u"ناخواستهٔ لب یا گونهٔ بی\u200Cحس است. کمتر پیش می\u200Cآید که عضله\u200Cهای فک تا چند روز خشک و دردناک "
                u"شوند یا بی\u200Cحسی، به\u200Cویژه در ناحیهٔ عفونی، کامل اثر نکند و به تزریق بیشتر یا نوبت دیگری نیاز "
                u"باشد. به\u200Cندرت سوزن یا ماده بی\u200Cحسی عصب را تحریک می\u200Cکند و بی\u200Cحسی، گزگز یا تغییر "
                u"چشایی ایجاد می\u200Cشود که هفته\u200Cها یا ماه\u200Cها می\u200Cماند و بسیار به\u200Cندرت دائمی است. "
                u"حساسیت واقعی به بی\u200Cحسی\u200Cهای امروزی بسیار نادر است، اما واکنش آلرژیک شدید می\u200Cتواند جان "
                u"را تهدید کند و کلینیک برای درمان آن تجهیز و آموزش دیده است. آرام\u200Cبخشی خطرهای خود را دارد: تنفس "
                u"ممکن است بیش از حد سطحی شود، فشار خون پایین بیاید، تهوع و استفراغ پیش بیاید و شمار کمی از افراد "
                u"به\u200Cجای آرام شدن بی\u200Cقرار شوند. به همین دلیل پرسش\u200Cهای سلامت مهم است، تنفس و اکسیژن خون "
                u"شما در تمام مدت پایش می\u200Cشود و داروها و تجهیزات اورژانس همیشه آماده است."),
            field("post_sedation_rules", FormFieldType::statement, false, "",
                  u"If you have any form of sedation, then for the rest of that day you must not drive, ride a "
                  u"motorcycle or bicycle, operate machinery or cook, sign any legal or financial document, drink "
                  u"alcohol, or be left in sole charge of children or of anyone else who depends on you. A responsible "
                  u"adult must take you home and stay with you until the evening. After nitrous oxide alone you can "
                  u"usually go home unaccompanied once you feel normal.",
                  u"اگر هر نوع آرام\u200Cبخشی دریافت کرده\u200Cاید، تا پایان همان روز نباید رانندگی کنید، موتورسیکلت "
                  u"یا دوچرخه سوار شوید، با دستگاه کار کنید یا آشپزی کنید، سند قانونی یا مالی امضا کنید، الکل بنوشید "
                  u"یا به\u200Cتنهایی سرپرست کودک یا کسی باشید که به شما وابسته است. یک بزرگسال مسئول باید شما را به "
                  u"خانه ببرد و تا شب کنارتان بماند. پس از اکسید نیتروژن به\u200Cتنهایی، معمولاً وقتی حالتان عادی شد "
                  u"می\u200Cتوانید بدون همراه بروید."),
            field("anaesthesia_consent_ack", FormFieldType::acknowledge, true, "",
                  u"I have read and understood the information above. The answers I have given about my health and my "
                  u"medicines are true and complete as far as I know. I have had the opportunity to ask questions. I "
                  u"consent to the method recorded above, and to it being changed during the appointment if my safety "
                  u"or my comfort requires it.",
                  u"اطلاعات بالا را خوانده\u200Cام و فهمیده\u200Cام. پاسخ\u200Cهایی که دربارهٔ سلامت و داروهایم "
                  u"داده\u200Cام، تا آنجا که می\u200Cدانم درست و کامل است. فرصت پرسیدن داشته\u200Cام. با روش "
                  u"ثبت\u200Cشده در بالا موافقم و می\u200Cپذیرم که اگر ایمنی یا راحتی من ایجاب کند، این روش در جریان "
                  u"درمان تغییر کند."),
        }));

    return forms;
}

} // namespace orvik::form_library
