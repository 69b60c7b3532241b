// The save file's counterpart on the .NET side: the runtime's own BinaryFormatter, run under
// Mono, turning GameData records into GameData.dat files and back so that the tests can hold
// our reader and writer against the format's real implementation.
//
//   GameDataPeer.exe write IN.json OUT.dat [CAPACITY]  the record of IN.json, serialized
//   GameDataPeer.exe read IN.dat                       the file's record as JSON on stdout
//   GameDataPeer.exe foreign OUT.dat                   a file that holds another class
//   GameDataPeer.exe bench read|write FILE N           time per decode or encode of FILE's record
//
// Exit codes: 0 done, 1 the file or input could not be handled, 2 usage, 3 (read) the file
// holds a class other than GameData.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

// The game's record, member for member in the game's order: the formatter writes and expects
// the members by these names and types.
[Serializable]
public class GameData
{
    public bool NoadsPurchased;
    public bool isPromoCodeApplied;
    public bool isRated;
    public bool IsSubscription50Purchased;
    public string SubScriptionExpiryDate;
    public string GoldSubScriptionExpiryDate;
    public string DiamondSubScriptionExpiryDate;
    public string PlatinumSubScriptionExpiryDate;
    public string lastBenfitGivenDate;
    public string GoldlastBenfitGivenDate;
    public string DiamondlastBenfitGivenDate;
    public string PlatinumlastBenfitGivenDate;
    public int SubscriptionType;
    private List<string> PurchasedNonConsumableProducts;
    public List<string> miniMoregames;
    public int miniMoregamesVersion;

    public List<string> Purchased
    {
        get { return PurchasedNonConsumableProducts; }
        set { PurchasedNonConsumableProducts = value; }
    }
}

// What `foreign` writes: a record of another class, which a GameData reader must refuse.
[Serializable]
public class UnrelatedRecord
{
    public bool NoadsPurchased = true;
    public string note = "not a game data record";
}

// Stands in for any class other than GameData found in a file, so that reading it ends in a
// clear "another class" answer rather than a failure to load some library.
[Serializable]
public sealed class OtherClass : ISerializable
{
    public OtherClass() {}
    OtherClass(SerializationInfo info, StreamingContext context) {}
    public void GetObjectData(SerializationInfo info, StreamingContext context) {}
}

// Binds the record by its class name whatever library name the file carries (the game's
// library differs from this program's), the runtime's own classes as usual, and every other
// class to OtherClass, remembering its name.
sealed class RecordBinder : SerializationBinder
{
    public string ForeignName;

    public override Type BindToType(string assemblyName, string typeName)
    {
        if (typeName == "GameData") return typeof(GameData);
        if (typeName.StartsWith("System.", StringComparison.Ordinal)) return null;
        if (ForeignName == null) ForeignName = typeName;
        return typeof(OtherClass);
    }
}

// A small strict JSON reader: objects become dictionaries, arrays lists, numbers long or
// double, and the literals bool or null.
sealed class JsonReader
{
    readonly string text;
    int at;

    JsonReader(string text) { this.text = text; }

    public static object Parse(string text)
    {
        var reader = new JsonReader(text);
        object value = reader.Value();
        reader.Space();
        if (reader.at != text.Length) throw reader.Fail("text after the value");
        return value;
    }

    Exception Fail(string what) { return new FormatException("JSON: " + what + " at offset " + at); }

    void Space()
    {
        while (at < text.Length && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) at++;
    }

    char Peek()
    {
        if (at >= text.Length) throw Fail("unexpected end");
        return text[at];
    }

    void Literal(string word)
    {
        if (string.CompareOrdinal(text, at, word, 0, word.Length) != 0) throw Fail("unknown word");
        at += word.Length;
    }

    object Value()
    {
        Space();
        char c = Peek();
        switch (c)
        {
            case '{': return Object();
            case '[': return Array();
            case '"': return Text();
            case 't': Literal("true"); return true;
            case 'f': Literal("false"); return false;
            case 'n': Literal("null"); return null;
            default: return Number();
        }
    }

    Dictionary<string, object> Object()
    {
        var members = new Dictionary<string, object>();
        at++;
        Space();
        if (Peek() == '}') { at++; return members; }
        while (true)
        {
            Space();
            if (Peek() != '"') throw Fail("expected a key");
            string key = Text();
            Space();
            if (Peek() != ':') throw Fail("expected ':'");
            at++;
            members[key] = Value();
            Space();
            char c = Peek();
            at++;
            if (c == '}') return members;
            if (c != ',') throw Fail("expected ',' or '}'");
        }
    }

    List<object> Array()
    {
        var items = new List<object>();
        at++;
        Space();
        if (Peek() == ']') { at++; return items; }
        while (true)
        {
            items.Add(Value());
            Space();
            char c = Peek();
            at++;
            if (c == ']') return items;
            if (c != ',') throw Fail("expected ',' or ']'");
        }
    }

    string Text()
    {
        at++;
        var result = new StringBuilder();
        while (true)
        {
            char c = Peek();
            at++;
            if (c == '"') return result.ToString();
            if (c < 0x20) throw Fail("control character in a text");
            if (c != '\\') { result.Append(c); continue; }
            char escape = Peek();
            at++;
            switch (escape)
            {
                case '"': result.Append('"'); break;
                case '\\': result.Append('\\'); break;
                case '/': result.Append('/'); break;
                case 'b': result.Append('\b'); break;
                case 'f': result.Append('\f'); break;
                case 'n': result.Append('\n'); break;
                case 'r': result.Append('\r'); break;
                case 't': result.Append('\t'); break;
                case 'u':
                    if (at + 4 > text.Length) throw Fail("short \\u escape");
                    result.Append((char)int.Parse(text.Substring(at, 4), NumberStyles.AllowHexSpecifier,
                                                  CultureInfo.InvariantCulture));
                    at += 4;
                    break;
                default: throw Fail("unknown escape");
            }
        }
    }

    object Number()
    {
        int start = at;
        while (at < text.Length && "+-0123456789.eE".IndexOf(text[at]) >= 0) at++;
        string digits = text.Substring(start, at - start);
        if (digits.Length == 0) throw Fail("unexpected character");
        long whole;
        if (long.TryParse(digits, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out whole)) return whole;
        double real;
        if (double.TryParse(digits, NumberStyles.Float, CultureInfo.InvariantCulture, out real)) return real;
        throw Fail("bad number");
    }
}

static class Peer
{
    static readonly Encoding Utf8 = new UTF8Encoding(false);

    // The record's JSON form as the game prints it: compact, members in declared order, an
    // absent text as "" and an absent list as [].
    static string ToJson(GameData g)
    {
        var o = new StringBuilder("{");
        Member(o, "NoadsPurchased", g.NoadsPurchased);
        Member(o, "isPromoCodeApplied", g.isPromoCodeApplied);
        Member(o, "isRated", g.isRated);
        Member(o, "IsSubscription50Purchased", g.IsSubscription50Purchased);
        Member(o, "SubScriptionExpiryDate", g.SubScriptionExpiryDate);
        Member(o, "GoldSubScriptionExpiryDate", g.GoldSubScriptionExpiryDate);
        Member(o, "DiamondSubScriptionExpiryDate", g.DiamondSubScriptionExpiryDate);
        Member(o, "PlatinumSubScriptionExpiryDate", g.PlatinumSubScriptionExpiryDate);
        Member(o, "lastBenfitGivenDate", g.lastBenfitGivenDate);
        Member(o, "GoldlastBenfitGivenDate", g.GoldlastBenfitGivenDate);
        Member(o, "DiamondlastBenfitGivenDate", g.DiamondlastBenfitGivenDate);
        Member(o, "PlatinumlastBenfitGivenDate", g.PlatinumlastBenfitGivenDate);
        Member(o, "SubscriptionType", g.SubscriptionType);
        Member(o, "miniMoregames", g.miniMoregames);
        Member(o, "miniMoregamesVersion", g.miniMoregamesVersion);
        o[o.Length - 1] = '}';
        return o.ToString();
    }

    static void Member(StringBuilder o, string key, bool value) { Key(o, key).Append(value ? "true" : "false").Append(','); }

    static void Member(StringBuilder o, string key, int value)
    {
        Key(o, key).Append(value.ToString(CultureInfo.InvariantCulture)).Append(',');
    }

    static void Member(StringBuilder o, string key, string value) { Quote(Key(o, key), value); o.Append(','); }

    static void Member(StringBuilder o, string key, List<string> value) { List(Key(o, key), value); o.Append(','); }

    static StringBuilder Key(StringBuilder o, string key)
    {
        Quote(o, key);
        return o.Append(':');
    }

    static StringBuilder List(StringBuilder o, List<string> items)
    {
        o.Append('[');
        if (items != null)
        {
            for (int i = 0; i < items.Count; i++)
            {
                if (i > 0) o.Append(',');
                Quote(o, items[i]);
            }
        }
        return o.Append(']');
    }

    // Escapes as the game's JSON library does: the two-letter escapes where JSON has one,
    // \u00XX for the other control characters, every other letter as it is.
    static StringBuilder Quote(StringBuilder o, string text)
    {
        o.Append('"');
        if (text != null)
        {
            foreach (char c in text)
            {
                switch (c)
                {
                    case '"': o.Append("\\\""); break;
                    case '\\': o.Append("\\\\"); break;
                    case '\b': o.Append("\\b"); break;
                    case '\f': o.Append("\\f"); break;
                    case '\n': o.Append("\\n"); break;
                    case '\r': o.Append("\\r"); break;
                    case '\t': o.Append("\\t"); break;
                    default:
                        if (c < 0x20) o.Append("\\u").Append(((int)c).ToString("x4", CultureInfo.InvariantCulture));
                        else o.Append(c);
                        break;
                }
            }
        }
        return o.Append('"');
    }

    // Reads the JSON form as the game does: a member whose key is present with a value of its
    // type is set, anything else leaves the new record's value. Equal texts are handed to the
    // formatter as one object, so that it writes them once and refers back, as the game's
    // records do after a load.
    static GameData FromJson(string json, int capacity)
    {
        var members = JsonReader.Parse(json) as Dictionary<string, object>;
        if (members == null) throw new FormatException("JSON: the input is not an object");
        var texts = new Dictionary<string, string>(StringComparer.Ordinal);
        Func<string, string> one = t => {
            if (t == null) return null;
            string kept;
            if (texts.TryGetValue(t, out kept)) return kept;
            texts.Add(t, t);
            return t;
        };
        Func<string, bool, bool> flag = (key, otherwise) => {
            object v;
            return members.TryGetValue(key, out v) && v is bool ? (bool)v : otherwise;
        };
        Func<string, int> number = key => {
            object v;
            if (members.TryGetValue(key, out v) && v is long && (long)v >= int.MinValue && (long)v <= int.MaxValue)
                return (int)(long)v;
            return 0;
        };
        Func<string, string> text = key => {
            object v;
            return members.TryGetValue(key, out v) ? one(v as string) : null;
        };
        Func<string, int, List<string>> list = (key, listCapacity) => {
            object v;
            if (!members.TryGetValue(key, out v) || !(v is List<object>)) return null;
            var items = (List<object>)v;
            var result = listCapacity >= 0 ? new List<string>(listCapacity) : new List<string>();
            foreach (object item in items)
            {
                if (item != null && !(item is string)) return null;
                result.Add(one((string)item));
            }
            return result;
        };

        var g = new GameData();
        g.NoadsPurchased = flag("NoadsPurchased", false);
        g.isPromoCodeApplied = flag("isPromoCodeApplied", false);
        g.isRated = flag("isRated", false);
        g.IsSubscription50Purchased = flag("IsSubscription50Purchased", false);
        g.SubScriptionExpiryDate = text("SubScriptionExpiryDate");
        g.GoldSubScriptionExpiryDate = text("GoldSubScriptionExpiryDate");
        g.DiamondSubScriptionExpiryDate = text("DiamondSubScriptionExpiryDate");
        g.PlatinumSubScriptionExpiryDate = text("PlatinumSubScriptionExpiryDate");
        g.lastBenfitGivenDate = text("lastBenfitGivenDate");
        g.GoldlastBenfitGivenDate = text("GoldlastBenfitGivenDate");
        g.DiamondlastBenfitGivenDate = text("DiamondlastBenfitGivenDate");
        g.PlatinumlastBenfitGivenDate = text("PlatinumlastBenfitGivenDate");
        g.SubscriptionType = number("SubscriptionType");
        // Only the binary file carries this list; the JSON form may give it to write.
        g.Purchased = list("PurchasedNonConsumableProducts", -1);
        g.miniMoregames = list("miniMoregames", capacity);
        g.miniMoregamesVersion = number("miniMoregamesVersion");
        return g;
    }

    static BinaryFormatter Formatter(RecordBinder binder)
    {
        var formatter = new BinaryFormatter();
        formatter.Binder = binder;
        return formatter;
    }

    static void Print(TextWriter to, string line)
    {
        to.Write(line);
        to.Write('\n');
        to.Flush();
    }

    static int Write(string input, string output, int capacity)
    {
        GameData record = FromJson(File.ReadAllText(input, Utf8), capacity);
        using (var file = File.Create(output)) Formatter(new RecordBinder()).Serialize(file, record);
        return 0;
    }

    static int Read(string input, TextWriter stdout, TextWriter stderr)
    {
        var binder = new RecordBinder();
        object read;
        using (var file = File.OpenRead(input)) read = Formatter(binder).Deserialize(file);
        var record = read as GameData;
        if (record == null)
        {
            string name = binder.ForeignName ?? (read == null ? "null" : read.GetType().FullName);
            Print(stderr, "not a GameData record: " + name);
            return 3;
        }
        Print(stdout, ToJson(record));
        // The JSON form leaves this list out; tests that need it read it here.
        if (record.Purchased != null)
        {
            var line = new StringBuilder("PurchasedNonConsumableProducts: ");
            List(line, record.Purchased);
            Print(stderr, line.ToString());
        }
        return 0;
    }

    static int Bench(string mode, string path, int count, TextWriter stdout)
    {
        if (mode != "read" && mode != "write") throw new ArgumentException("bench mode must be read or write");
        if (count < 1) throw new ArgumentException("the operation count must be at least 1");
        byte[] bytes = File.ReadAllBytes(path);
        BinaryFormatter formatter = Formatter(new RecordBinder());
        GameData record;
        using (var stream = new MemoryStream(bytes)) record = (GameData)formatter.Deserialize(stream);
        Action once;
        if (mode == "read")
            once = () => { using (var stream = new MemoryStream(bytes)) formatter.Deserialize(stream); };
        else
            once = () => { using (var stream = new MemoryStream(bytes.Length)) formatter.Serialize(stream, record); };
        // Warm-up: the JIT compiles the formatter's paths and its caches fill.
        for (int i = 0; i < Math.Min(count, 1000); i++) once();
        var clock = Stopwatch.StartNew();
        for (int i = 0; i < count; i++) once();
        clock.Stop();
        double nanoseconds = clock.Elapsed.TotalMilliseconds * 1e6 / count;
        Print(stdout, string.Format(CultureInfo.InvariantCulture, "{0} {1:F1} ns/op over {2} ops", mode, nanoseconds, count));
        return 0;
    }

    static int Number(string text)
    {
        return int.Parse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture);
    }

    public static int Main(string[] args)
    {
        var stdout = new StreamWriter(Console.OpenStandardOutput(), Utf8);
        var stderr = new StreamWriter(Console.OpenStandardError(), Utf8);
        try
        {
            string command = args.Length > 0 ? args[0] : "";
            if (command == "write" && (args.Length == 3 || args.Length == 4))
                return Write(args[1], args[2], args.Length == 4 ? Number(args[3]) : -1);
            if (command == "read" && args.Length == 2) return Read(args[1], stdout, stderr);
            if (command == "foreign" && args.Length == 2)
            {
                using (var file = File.Create(args[1])) Formatter(new RecordBinder()).Serialize(file, new UnrelatedRecord());
                return 0;
            }
            if (command == "bench" && args.Length == 4) return Bench(args[1], args[2], Number(args[3]), stdout);
            Print(stderr, "usage: GameDataPeer.exe write IN.json OUT.dat [CAPACITY] | read IN.dat | foreign OUT.dat"
                          + " | bench read|write FILE N");
            return 2;
        }
        catch (Exception e)
        {
            Print(stderr, e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
