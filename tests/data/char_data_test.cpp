// Checks on the generated YBCHAR.DAT, YBWIDX.DAT and YBWORD.DAT in the
// application folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chars/char_database.h"
#include "chars/readings.h"
#include "chars/word_data.h"
#include "text/codepage.h"

namespace yb {
namespace {

// Every lookup key and expected string is compared as Big5 bytes.
std::string B(const char* utf8) { return Utf8ToBig5(utf8); }

// The distinct hanzi of 唐詩三百首 (chinese-poetry@2.0.1,
// mengxue/tangshisanbaishou.json) in their Big5 forms, editors' notes left
// out; made by tools/frequency/count_poetry.py --tangshi.
const char* const kTangShiCharacters =
    "一乙丁七乃九了二人入八几刀刁力十又三下丈上丸凡久么也乞于亡兀刃千口土士夕大女子寸小山川工己已巾"
    "干弋弓才不中丹之尹予云井五"
    "仁仍今元內六兮公分切勻勿化匹升友及反天夫太孔少尤尺屯巴弔引心戈戶手支文斗方日曰月木止比毛氏水火"
    "爪父片牙牛犬王世且丘主乍乎"
    "以他仗代令仙仞充兄冉冬出功包北半占去可古右叩司只史台句四外央失奴巧左市布平幼必打旦本未末札正母"
    "民永汀玄玉瓜瓦甘生用田由甲"
    "申白皮目矛石示禾穴立丞交亦伊伐休伏仲任仰光先全共再冰列匈匠印危吉吏同吊吐各向名合后因回地在夙多"
    "夷妄妃好如字存宇守宅安寺屹"
    "州帆年式戎戍成扣收早曲曳有朽朱朵此死汝汗江池污灰百竹羊羽老而耳肉肌臣自至臼舟色血行衣西位住佇佗"
    "伴佛何估伺似但作伯低伶免兵"
    "冷別判利即吞吾否吳呂君告吹吮吠吼含吟困坊坎坐壯夾妝妒妨妙妖妤妓妥孝完宋局尾岐岑巫希床廷弄弟形役"
    "忘忌志忍快戒我扶把折投抑改"
    "攸更束李材村杜杖杞杉杆步每求沙沈沉汪決沐汨沒沃汲灶灸狂甫男矣私秀系肝肘育良芋見角言谷豆貝赤走足"
    "身車辛辰迅巡邑那里防並乖乳"
    "事亞京依侍佳使供來佩兒兩具其典函刻刺到卒卑卷取受味呵咆呼和周命坡坦坤坼夜奉奇奈奔妾妻委妹姑始姓"
    "姊孟孤季宗定官宜宙宛尚屈居"
    "岸岱岳帚帖帛幸店府底延弦弧往征彼忝忽念怯怪怕怡性或房所承拂抹招披拔抽拍抵抱放斧於昔易昌昂明昏昇"
    "服朋枕東果杳枝林杯枉松杵杪"
    "杲欣武歧泣沱泥河沽沾沼波沫法沸泄況沮泗沿治泛泊泯泠炊炙爭牧物狙狐玩直知社祀空穹羌者肥股肯臥臾舍"
    "芳芙芭花芬虎初表迎返近采金"
    "長門阿阻雨青非亭信侵侯便俠保促俊俗侷冠削前則勇勉南卻哀哉咸咽垂垣垢城垓契奏姿姨姥宣宦室客封屏屋"
    "巷帝幽度建彥待徊後怒思急怨"
    "恍恨恢恆恃恤扁拜按持拽指拱拾挑故斫施既春昭映昧是星昨曷染柱柔枯柯柄柏柳毒泉洋洲流津洞洗派洛洮為"
    "炬珊玲珍玳畏界皆皇盈省相眉"
    "看矜砂科秋穿突竿紅約紆美羿耐耶胥背胡胝致范茅苦若茂苒苗英苔苑衍衫要計貞負赴軍述迢迥迫迤郊郎重限"
    "陋陌降面韋音風飛食首香乘倍"
    "俯俸倖值借倚倒俱候修倫兼冤冥冢凍凌凋剖剜剔匪卿原叟唐哥哭哦唧圃埋埃夏娑娘娟姬娥娉孫宰家宴宮宵容"
    "宸射展屐峽峨峰島差席師庭座"
    "弱徒徑徐恣恥恐恭恩息悄悟悔悅扇拳效料旁旅時晉晏書朔校案根桂梳桑柴桐格桃殊殉殷氣浪涕消浦浸海涓浮"
    "浴浩涌浥烈烏狼班珮珠畔畝留"
    "疾病皋益盍真眠砧破祠神祝祗祚租秦秩窈笑粉紗紋素索紙紛缺翁耕耿脂脅胸能舫茫荒荔荊草茵荏茲茶茱茨衰"
    "衷袂記訊託訓訖豈豺財貢起躬"
    "軒送逆迷退迴逃追迸郡郢酒酌針釜院陣陛除飢馬骨高鬥鬼乾停假健偶偵側偷偏倏冕凰剪勒務動參商啄啞唱問"
    "唯唳國圉域堅堆基堂奢婁婦婀"
    "婢孰寇寄寂宿密尉專將屠崇崖崢崩崔巢常帶帳帷康庶庾張強彩得從徘御患悠惋悴悽情悵惜悼惘惆惟悸戚控捲"
    "掖探接捷捧掘掩掃掛捫推授採"
    "掬排捻捨敝敖救教敗斜旋旌晝晚晨晦曹望梁梯梢梵梧梗棄梭梅梔條梨欲殺毫涼淳液淡添淺清淋涯淑淹混淒渚"
    "涵淚淪深淮淨烹焉烽爽牽犁猜"
    "猛理瓶略異疏痕皎盛眾眼眸祭移窕笠笛第符粗絃統細組累終羞翎習聊聆脯脣脫船莽莫莊莓荷荻處蛇術袞被袖"
    "袍覓規訪許訟訛貧赦逍通逗連"
    "速逝逐造透逢途部郭都野釵釣閉陪陵陳陸陰陶陷雀雪章竟頂頃魚鳥鹿麥麻傍傅備最割勞勝博喧啼喜喪單喚喻"
    "喬啾圍堯堪場堤報壺奠媚婿媒"
    "寒富寓寐尊尋就幅幃幾廊廂彭復循惡悲惻戟扉掣掌揀插揖揮捶援換揚敞敢散斑斯晴晶景智曾替期朝棘棗棟森"
    "棧棹棲棋椒殘渡湊渠湘湖渭湯"
    "湍渺測渾滋湲焰無然煮犀猶猩琵琶琴畫登發皓盜短硯程稅稀窗童等策筆答筋粟結絕紫絮絲絡絳善翔肅脾腓舒"
    "舜菸萋華菱著萊菲菊萸萄虛蛟"
    "裁裂視詠詞詔訴象貂貯貽費賀貴買越趁跎軻軸辜逸進逶鄂鄉酣量鈕開間閒階陽隅隆陲雁雅雄集雲順須飧飯飲"
    "馭黃黍黑亂傳傾催傷募勤勢嗟"
    "嗣嗚園圓塞塘塗塔填嫁嫌嵩嵯幌幹廈微愚意慈感想愛惹愁愈慎慄愴愧搜搔搖搗新暗暉暇暖會業楚極楊楫楓楹"
    "榆歇歲殿溯溶滂源滅溼溫滑準"
    "溜滄溪煎煙煩照爺猷獅猿瑚瑕瑟瑁瑙當睹睢碎碑禁萬禽稚窠節經絹置罪義羨群聖腰腸腥腳腹舅落葵葦葉葛葡"
    "董葭虜號蜓蜀蛾裙補裘解試詩"
    "誇誠話訾賊資賈跡跨路載辟農運遊道遂達逼違遇過遍遁鉛鉤鈴鈿隘隔雉雊雷電零預頓飽馳鳩鼎鼓僧僮僕像厭"
    "嘗嘔嘆嘉嘈團圖塵境壽夢奪嫦"
    "寞寧寥實寢對屢幕態慢慣慚慘慵截摘摧摭摻敲旗暝榜槁榮榻榴槐槍歌演滾漓滴漾漠漏漂漢滿滯漱漸漲漫漁滌"
    "熙熊爾犖瑤瑣瑪疑盡監睡碧碣"
    "福種稱端管筵箔箏箸精綽綠網綱綺綿綵綸維翠翡聞腐膏臺與舞蓉蒿蓆蒙蒲蓋蒸蒐蒼蓑蜻裳裹製誦語認誓誤說"
    "貌賓賒赫趙跼輔輕遠遣遙遞遝"
    "酸銀銅銖銜閨閣障際雌頗颯餉魂鳴鳳齊儀僻價儉凜劇劉劍嘲噴嘶嘯墀墟增墳墜墮嬋嬌寫層履幡廢廚廟廝廣彈"
    "影德徵慮慕憂慼慰慾憐憎憤憔"
    "戮摩撲撐撰撥撫敵敷數暮暫標樓樂樑毅漿澄潦潔潭潛潸潮潺澗潘潯熟熱牖盤磋磊磐稽窮箭篇篁緯緘編緣線緩"
    "罷羯膚蔽蓮蔬蔓蔡蓬蝴蝶蝠蝦"
    "蝙蝌衛衝褒褊誼談請諸調誰論賞賦賤賭賢賣賜質趣踏踞輝輩輦輪適遮遭遷鄰鄭鄧醉銷鋪鋤銳閭霄霆震鞍養餘"
    "駝駐駕髮魅魄魯鴉麾黎墨齒儒"
    "冀凝勳噫器壁壇奮學寰導憑憩憶戰擁撼據整曉樽橫橘樹橋樵機歷濃澤濁激澹澦燒燈燕燎燃獨瓢瘴盧磨磬積穆"
    "窺篦縈縛縣縞羲翰膳膩興蕨蕩"
    "蕃蕉蕭蕪螢融衡褲褥親諫謀諮謂諷諳賴蹄輸辨遵選遲遼遺鄴醒錯錢錦隨險霍霓霏靜頻頷頭頤餐館駱髻鴦鴛默"
    "黔龍龜優儲壓壑嶺嶽嶸應戲擊"
    "擘擬斂曙檄檢檣檐氈濱濟濛濤濯澀濬濡營燭牆環盪矯磴磯禪縷縫總縱繁縹翳翼聲聯聳臆膺臂膽膾臨舉艱薪薄"
    "薜薇薊蟆螻襄講謠謝趨蹉蹈輾"
    "轅輿避遽還邀鄹鍾闊闌闈隱隸雖霜霞鞠韓騁駿鮮鴻點黛齋叢壘擲擷斷檻歸濺瀑燼獵癘瞿竄簫簪簡織繕繞繡翹"
    "翻職舊藏藍薰薺薦蟬蟲蟠覆觴"
    "謫豐蹙蹤蹟軀轉邈鎖鎮闔闕離雜雙雛雞鞭額顏颺騎鬆魏鯉鵑鵝寵龐廬懷攀攏曠瀛瀟瀚獸璽瓊礙禱穩簾繫繭繹"
    "繩羅繳羹臘藩藝藤藥蟻蟾襟識"
    "贈躇蹴轔辭邊鏡關隴難霧類願颼鵡鵲麒麗勸嚴嚼孃寶巉懸攔瀾瀰爐獻瓏礪竇競籌繼耀藻蘆蘋蘇覺觸警贏釋鐘"
    "飄騰鹹黨鼯囀夔屬懼懾攜欄殲"
    "爛纏續蘭蘚蠡蠟襪覽護躊躍辯鐵鐫霹露響顧驅魑鶯鶴麝黯鼙齧巔巒權歡灑疊籠籟聽讀霽驕鬚鷗巖戀竊纓纖纔"
    "蘿變邐邏鑠驚驛體鱗麟攬灞羈"
    "蠶衢讓讒靂靈靄顰鬢鷹鷺灣籬蠻觀鑰鑾豔鑿鸚驪鬱鸞籲邛呦宓岧沓玦盱虯俜扃洄珂紈訇剡哳旆旃旄浣烜珓砯"
    "窅荇衱衾豗郜婕崦挲掎欸淥畤"
    "眥笳逡媕嵋幄撝掾旒晼棱湓猱睇确菡萏菑蛩袷詎酤隈飫傴僂剺嗔嫋嵬楸痾綃葳閟隗鳧黽嶂幘愬摵摐殞熏翥蒺"
    "裾鄜颭嶢槿潁澒潢磔篋翦蔻虢"
    "蝟蝥醅壈廩曈橦橐篥蕤觱謔閶隩璫矰篲臊螭蟄貔鞚簟藎蟢謳貙隳騅羆藜顙颻騧曨櫳櫪藿饌騮糲鞿飆飀驄驂攢"
    "籙驊鰲鬟鷲鼉驤鸝灩裏";

// The fixture loads every block, not only the engine ones, once per suite and keeps the load
// message. SetUp asserts the load so each test fails with that message instead of reading missing
// data. It also sets both reading styles to 1 before every test, so the expected texts hold
// whatever order the tests run in.
class GeneratedCharData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string message;
        loaded_ = LoadCharDatabase(std::string(YUNBI_APP_DIR) + "/YBCHAR.DAT", kAllCharBlocks,
                                   false, message);
        message_ = message;
        SetWordDataFolder(YUNBI_APP_DIR);
    }
    // The word files opened through SetWordDataFolder are closed before the database is reset.
    static void TearDownTestSuite() {
        CloseWordFiles();
        ResetCharDatabase();
    }
    void SetUp() override {
        ASSERT_TRUE(loaded_) << message_;
        SetPinyinStyle(1);
        SetCantoneseStyle(1);
    }
    // PingShui returns fixed slots in which 0 means unused, so only nonzero group numbers are
    // kept; 看 yields {17, 83}.
    static std::vector<int> Groups(const char* utf8) {
        std::vector<int> groups;
        for (int g : TCharDatabase::PingShui(HanziIndexOf(B(utf8))))
            if (g) groups.push_back(g);
        return groups;
    }
    static bool loaded_;
    static std::string message_;
};
bool GeneratedCharData::loaded_ = false;
std::string GeneratedCharData::message_;

// Loading must leave an empty message, and every block kind from 1 to kCharBlockCount must report
// loaded.
TEST_F(GeneratedCharData, EveryBlockLoadsWithoutComplaint) {
    EXPECT_EQ(message_, "");
    for (int kind = 1; kind <= kCharBlockCount; ++kind) EXPECT_TRUE(IsBlockLoaded(kind)) << kind;
}

TEST_F(GeneratedCharData, KnownPingShuiGroups) {
    struct Case {
        const char* ch;
        std::vector<int> required;
    };
    const std::vector<Case> cases = {
        {"東", {1}},
        {"看", {17, 83}},
        {"重", {2, 35, 66}},
        {"思", {4, 68}},
        {"過", {23, 89}},
        {"月", {104}},
        {"國", {111}},
        {"回", {11}},
        {"來", {12}},
        {"門", {15}},
        {"言", {16}},
        {"花", {24}},
        {"佳", {9}},
        {"涯", {9, 10}},
        {"紅", {1}},
        {"春", {13}},
        // readings the poems use that only one source, or none, records
        {"憑", {28, 93}},
        {"祇", {4, 102}},
        {"累", {4, 37, 68}},
        {"阿", {23, 55, 99}},
    };
    // The required groups must all be present; extra groups are allowed.
    for (const Case& c : cases) {
        const std::vector<int> groups = Groups(c.ch);
        for (int g : c.required)
            EXPECT_NE(std::find(groups.begin(), groups.end(), g), groups.end()) << c.ch << " " << g;
    }
    // Slips of the sources stay out.
    for (const auto& [ch, group] : std::vector<std::pair<const char*, int>>{
             {"佳", 4}, {"乖", 4}, {"北", 106}, {"國", 99}, {"准", 107}}) {
        const std::vector<int> groups = Groups(ch);
        EXPECT_EQ(std::find(groups.begin(), groups.end(), group), groups.end())
            << ch << " " << group;
    }
    // ReadingsText joins the group names with a full-width space, and 看 must have exactly its two
    // groups.
    EXPECT_EQ(ReadingsText(B("看"), rkPingShui), B("上平十四寒　去聲十五翰"));
    EXPECT_EQ(Groups("看").size(), 2u);
}

// Two index spaces are in use: PingYin, Cangji, Unicode and GBCode take FullIndexOf, while
// Cantonese, Stroke, Radical and the frequencies take HanziIndexOf. Mixing them up would read
// another character's data.
TEST_F(GeneratedCharData, KnownReadingsAndCodes) {
    const int kan = HanziIndexOf(B("看"));
    const int kanFull = FullIndexOf(B("看"));
    EXPECT_EQ(TCharDatabase::PingYin(kanFull)[0], ParsePinyin("kan4"));
    EXPECT_EQ(TCharDatabase::Cantonese(kan)[0], ParseJyutping("hon3"));
    EXPECT_EQ(ReadingTone(TCharDatabase::Cantonese(HanziIndexOf(B("月")))[0]), 9);
    EXPECT_EQ(ReadingTone(TCharDatabase::Cantonese(HanziIndexOf(B("國")))[0]), 8);
    // The literary reading, in the tone of the Pingshui group, before the colloquial changed tone.
    EXPECT_EQ(TCharDatabase::Cantonese(HanziIndexOf(B("魚")))[0], ParseJyutping("jyu4"));
    EXPECT_EQ(TCharDatabase::Cantonese(HanziIndexOf(B("人")))[0], ParseJyutping("jan4"));
    const auto xing = TCharDatabase::PingYin(FullIndexOf(B("行")));
    EXPECT_NE(std::find(xing.begin(), xing.end(), ParsePinyin("xing2")), xing.end());
    EXPECT_NE(std::find(xing.begin(), xing.end(), ParsePinyin("hang2")), xing.end());
    EXPECT_EQ(CangjieCodeText(TCharDatabase::Cangji(kanFull)), "HQBU");
    EXPECT_EQ(TCharDatabase::Stroke(kan), 9);
    EXPECT_EQ(TCharDatabase::Radical(kan), 109);
    EXPECT_EQ(TCharDatabase::Unicode(FullIndexOf(B("東"))), 0x6771);
    // FullIndexOf also covers non-hanzi such as the full-width space, which the hanzi index does
    // not.
    EXPECT_EQ(TCharDatabase::Unicode(FullIndexOf(B("　"))), 0x3000);
    EXPECT_EQ(TCharDatabase::GBCode(FullIndexOf(B("東"))), 0xB6AB);  // 东
    EXPECT_EQ(TCharDatabase::FreQuency(HanziIndexOf(B("不"))), 15);
    EXPECT_GT(TCharDatabase::FullFreQuency(HanziIndexOf(B("不"))),
              TCharDatabase::FullFreQuency(kan));
    // Common poetic characters sort before rare ones.
    EXPECT_EQ(SortByFrequency(B("鼉月")), B("月鼉"));
}

// Slots of the hanzi space that hold no hanzi are skipped. A character counts as covered when the
// first slot of a reading list is nonzero. The thresholds are lower bounds only.
TEST_F(GeneratedCharData, CoverageOfBig5Hanzi) {
    int pingshui = 0, mandarin = 0, cantonese = 0, hanzi = 0;
    for (int i = 0; i < kHanziSpaceSize; ++i) {
        const std::string ch = HanziAt(i);
        if (!IsHanzi(ch)) continue;
        ++hanzi;
        if (TCharDatabase::PingShui(i)[0]) ++pingshui;
        if (TCharDatabase::PingYin(FullIndexOf(ch))[0]) ++mandarin;
        if (TCharDatabase::Cantonese(i)[0]) ++cantonese;
    }
    EXPECT_GE(pingshui, 12000);
    EXPECT_GE(mandarin, 13000);
    EXPECT_GE(cantonese, 13000);
    EXPECT_LE(pingshui, hanzi);
}

TEST_F(GeneratedCharData, EveryTangShiCharacterHasGroupAndReadings) {
    const std::string text = B(kTangShiCharacters);
    // The walk below steps two bytes at a time, so a one-byte '?' anywhere in the converted text
    // would shift every later pair.
    ASSERT_EQ(text.find('?'), std::string::npos);
    // Every character must be a hanzi and have non-empty Pingshui, Mandarin and Cantonese readings
    // text.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const std::string ch = text.substr(i, 2);
        ASSERT_TRUE(IsHanzi(ch)) << Big5ToUtf8(ch);
        EXPECT_NE(ReadingsText(ch, rkPingShui), "") << Big5ToUtf8(ch);
        EXPECT_NE(ReadingsText(ch, rkMandarin), "") << Big5ToUtf8(ch);
        EXPECT_NE(ReadingsText(ch, rkCantonese), "") << Big5ToUtf8(ch);
    }
}

TEST_F(GeneratedCharData, ExampleWordsUseTheCharacter) {
    // For every hanzi: one line per reading, and every example word holds
    // the character itself.
    const std::string colon = B("：");
    const std::string comma = B("、");
    int words = 0;
    for (int i = 0; i < kHanziSpaceSize; ++i) {
        const std::string ch = HanziAt(i);
        if (!IsHanzi(ch)) continue;
        for (int kind : {rkMandarin, rkCantonese}) {
            const std::string text = WordReadings(ch, kind, true);
            const std::string plain = ReadingsText(ch, kind);
            std::size_t readings = plain.empty() ? 0 : 1;
            for (std::size_t p = plain.find(B("　")); p != std::string::npos;
                 p = plain.find(B("　"), p + 2))
                ++readings;
            std::size_t start = 0, lines = 0;
            // The example text is split on CRLF, and each line must read "reading：word、word…".
            // Empty text gives zero lines, which matches a character with no readings.
            while (!text.empty() && start <= text.size()) {
                std::size_t end = text.find("\r\n", start);
                const std::string line =
                    text.substr(start, end == std::string::npos ? std::string::npos : end - start);
                ++lines;
                const std::size_t at = line.find(colon);
                ASSERT_NE(at, std::string::npos) << Big5ToUtf8(line);
                std::string list = line.substr(at + colon.size());
                for (std::size_t w = 0; w < list.size();) {
                    std::size_t next = list.find(comma, w);
                    // Words are whole Big5 characters, so find() lands on a boundary
                    // only if it is at an even offset; search pairwise.
                    while (next != std::string::npos && (next - w) % 2 != 0)
                        next = list.find(comma, next + 1);
                    const std::string word =
                        list.substr(w, next == std::string::npos ? std::string::npos : next - w);
                    bool has = false;
                    // The character must occur at an even offset inside the word; a match
                    // straddling two Big5 characters does not count.
                    for (std::size_t k = 0; k + 1 < word.size(); k += 2)
                        has = has || word.compare(k, 2, ch) == 0;
                    EXPECT_TRUE(has) << Big5ToUtf8(ch) << " " << Big5ToUtf8(word);
                    ++words;
                    if (next == std::string::npos) break;
                    w = next + comma.size();
                }
                if (end == std::string::npos) break;
                // Skips the two CRLF bytes to reach the next line.
                start = end + 2;
            }
            EXPECT_EQ(lines, readings) << Big5ToUtf8(ch) << " kind " << kind;
        }
    }
    // Over the whole hanzi space, more than 50000 example words must be found.
    EXPECT_GT(words, 50000);
}

TEST_F(GeneratedCharData, HintForKanAndXing) {
    // The full hint is the character with a colon, then the Pingshui line, the bopomofo line
    // marked （國） and the jyutping line marked （粵）, each on its own CRLF-separated line.
    const std::string hint = CharHintText(B("看"), true, true, true, false, false);
    EXPECT_EQ(hint, B("看：") + "\r\n" + B("上平十四寒　去聲十五翰") + "\r\n" +
                        B("（國）ㄎㄢˋ　ㄎㄢˉ") + "\r\n" + B("（粵）hon3　hon1"));
    // This call lists example words under each reading, headed by the reading and a colon.
    const std::string withWords = CharHintText(B("行"), false, true, false, true, false);
    EXPECT_NE(withWords.find(B("ㄒㄧㄥˊ：")), std::string::npos);
    EXPECT_NE(withWords.find(B("雁行")), std::string::npos);  // háng, in the words of poems
    // Example words of the poems come first.
    const std::string moon = CharHintText(B("月"), false, true, false, true, false);
    EXPECT_NE(moon.find(B("ㄩㄝˋ：明月")), std::string::npos) << Big5ToUtf8(moon);
}

}  // namespace
}  // namespace yb
