// CStr: the system's own small single-byte string class. One owned,
// NUL-terminated buffer behind a table of virtual operations; task names are
// kept in it.
#pragma once

class CStr {
public:
    CStr();
    CStr(const char* s);
    CStr(const CStr& other);
    virtual ~CStr();

    CStr& operator=(const char* s);
    CStr& operator=(const CStr& other);
    CStr& Append(const CStr& other);
    CStr& operator+=(const CStr& other) { return Append(other); }

    // The text, or null for a string that was never given text.
    const char* GetString() const { return m_pString; }
    // Length the buffer was last sized for.
    int GetLength() const { return m_nLength; }

    virtual bool Differs(const char* s) const;
    virtual bool Match(const char* pattern, const char* text);
    virtual bool MatchStar(const char** pattern, const char** text);
    virtual void SetNumber(double v);

    // printf-style formatting into the string; the new length, or 0.
    int Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // Reads the text as a value of the machine type named by type
    // (b c C s S i I l L f d; l and L are 32-bit, whatever the size of
    // long here) and writes it to dst.
    bool Convert(void* dst, char type) const;

protected:
    int m_nLength;
    char* m_pString;
};
