/*
 * CmpFrameMacros.h: the X-macro engine behind every component's export tables and twins.
 * Included by CmpFrame.h; see the head of that file for how a component uses it.
 */
#ifndef CMPFRAMEMACROS_H
#define CMPFRAMEMACROS_H

/* Walking a sequence "(type, name)(type, name)...": two macros that call each other in turn,
   closed by pasting _END onto whichever is left over. */
#define RTS_SEQ_END(...) RTS_SEQ_END_(__VA_ARGS__)
#define RTS_SEQ_END_(...) __VA_ARGS__##_END

/* record fields: "type name;" per element */
#define RTS_FIELDS(seq) RTS_SEQ_END(RTS_FLD_A seq)
#define RTS_FLD_A(t, n) t n; RTS_FLD_B
#define RTS_FLD_B(t, n) t n; RTS_FLD_A
#define RTS_FLD_A_END
#define RTS_FLD_B_END

/* call arguments: "p->name, p->name" */
#define RTS_ARGS(seq) RTS_SEQ_END(RTS_ARG_0 seq)
#define RTS_ARG_0(t, n) p->n RTS_ARG_B
#define RTS_ARG_A(t, n) , p->n RTS_ARG_B
#define RTS_ARG_B(t, n) , p->n RTS_ARG_A
#define RTS_ARG_0_END
#define RTS_ARG_A_END
#define RTS_ARG_B_END

/* ---- declarations in the component's header ---- */
#define RTS_TWIN_DECL_(kind, twin, CName, sig, ver, Ret, fields) RTS_TWIN_DECL_##kind(twin, CName, Ret, fields)
#define RTS_TWIN_DECL_FWD(twin, CName, Ret, fields)                                                          \
    typedef struct tag##twin##_struct                                                                        \
    {                                                                                                        \
        RTS_FIELDS(fields)                                                                                   \
        Ret CName;                                                                                           \
    } twin##_struct;                                                                                         \
    void twin(twin##_struct *p);
#define RTS_TWIN_DECL_OWN RTS_TWIN_DECL_FWD
#define RTS_TWIN_DECL_BARE(twin, CName, Ret, fields) void twin(void);

#ifdef __cplusplus
#define RTS_DECLARE_TWINS(LIST)                                                                              \
    extern "C" {                                                                                             \
    LIST(RTS_TWIN_DECL_)                                                                                     \
    }
#define RTS_DECLARE_COMPONENT(Name)                                                                          \
    extern "C" int Name##__Entry(INIT_STRUCT *pInit);                                                        \
    extern "C" const RTS_COMPONENT_INFO Name##__Info;
#else
#define RTS_DECLARE_TWINS(LIST) LIST(RTS_TWIN_DECL_)
#define RTS_DECLARE_COMPONENT(Name)                                                                          \
    int Name##__Entry(INIT_STRUCT *pInit);                                                                   \
    extern const RTS_COMPONENT_INFO Name##__Info;
#endif

/* ---- definitions in the component's frame file ---- */
#define RTS_TWIN_DEF_(kind, twin, CName, sig, ver, Ret, fields) RTS_TWIN_DEF_##kind(twin, CName, fields)
#define RTS_TWIN_DEF_FWD(twin, CName, fields)                                                                \
    void twin(twin##_struct *p) { p->CName = CName(RTS_ARGS(fields)); }
#define RTS_TWIN_DEF_OWN(twin, CName, fields)
#define RTS_TWIN_DEF_BARE(twin, CName, fields)

#define RTS_EXT_ROW_(kind, twin, CName, sig, ver, Ret, fields) {(RTS_VOID_FCTPTR)twin, #twin, (sig), (ver)},
#define RTS_ITF_ROW_(CName) {(RTS_VOID_FCTPTR)CName, #CName, 0, 0},
#define RTS_TABLE_END {NULL, "", 0, 0}

/* A component without run-time imports. */
#define RTS_DEFAULT_IMPORT                                                                                   \
    static int ImportFunctions(void) { return ERR_OK; }

/* A component without classes: no instance, result untouched; deleting is not implemented. */
#define RTS_NO_INSTANCES                                                                                     \
    static IBase *CreateInstance(CLASSID cid, RTS_RESULT *pResult)                                           \
    {                                                                                                        \
        (void)cid;                                                                                           \
        (void)pResult;                                                                                       \
        return NULL;                                                                                         \
    }                                                                                                        \
    static RTS_RESULT DeleteInstance(IBase *pBase)                                                           \
    {                                                                                                        \
        (void)pBase;                                                                                         \
        return ERR_NOTIMPLEMENTED;                                                                           \
    }

/*
 * RTS_COMPONENT_ENTRY(Name, id, version, classes...): needs HookFunction, EntryInit,
 * ImportFunctions, CreateInstance and DeleteInstance declared before it, and the lists Name##_EXT
 * and Name##_ITF. Classes given here are registered after EntryInit and a refusal is ignored;
 * a component that must fail on a refused class registers it itself in EntryInit (s_Init holds
 * the manager's functions by then).
 */
#define RTS_COMPONENT_ENTRY(Name, id, ver, ...)                                                              \
    static INIT_STRUCT s_Init;                                                                               \
    static const CMP_EXT_FUNCTION_REF s_ExternalsTable[] = {Name##_EXT(RTS_EXT_ROW_) RTS_TABLE_END};         \
    static const CMP_EXT_FUNCTION_REF s_ItfTable[] = {Name##_ITF(RTS_ITF_ROW_) RTS_TABLE_END};               \
    Name##_EXT(RTS_TWIN_DEF_)                                                                                \
    static int ExportFunctions(void)                                                                         \
    {                                                                                                        \
        RTS_RESULT r;                                                                                        \
        if (s_Init.pfCMRegisterAPI == NULL)                                                                  \
            return ERR_NOTINITIALIZED;                                                                       \
        r = s_Init.pfCMRegisterAPI(s_ExternalsTable, 0, 1, (id));                                            \
        if (r != ERR_OK)                                                                                     \
            return (int)r;                                                                                   \
        return (int)s_Init.pfCMRegisterAPI(s_ItfTable, 0, 0, (id));                                          \
    }                                                                                                        \
    static RTS_UI32 CmpGetVersion(void) { return (ver); }                                                    \
    int Name##__Entry(INIT_STRUCT *pInit)                                                                    \
    {                                                                                                        \
        static const CLASSID classIds[] = {0, __VA_ARGS__};                                                  \
        size_t i;                                                                                            \
        int r;                                                                                               \
        if (pInit == NULL)                                                                                   \
            return ERR_PARAMETER;                                                                            \
        pInit->CmpId = (id);                                                                                 \
        pInit->pfExportFunctions = ExportFunctions;                                                          \
        pInit->pfImportFunctions = ImportFunctions;                                                          \
        pInit->pfGetVersion = CmpGetVersion;                                                                 \
        pInit->pfCreateInstance = CreateInstance;                                                            \
        pInit->pfDeleteInstance = DeleteInstance;                                                            \
        pInit->pfHookFunction = HookFunction;                                                                \
        s_Init = *pInit;                                                                                     \
        r = EntryInit(pInit);                                                                                \
        if (r != 0)                                                                                          \
            return r;                                                                                        \
        for (i = 1; i < sizeof(classIds) / sizeof(classIds[0]); i++)                                         \
            if (s_Init.pfCMRegisterClass != NULL)                                                            \
                (void)s_Init.pfCMRegisterClass((id), classIds[i]);                                           \
        return 0;                                                                                            \
    }                                                                                                        \
    const RTS_COMPONENT_INFO Name##__Info = {#Name, Name##__Entry, (id), (ver), s_ExternalsTable, s_ItfTable};

/*
 * Classes. RTS_CLASS_ITF names where an instance of type Inst keeps its copy of one interface:
 *
 *      static const ISysShm s_shmItf = {.ISysSharedMemoryCreate = SysSharedMemoryCreate, ...};
 *      static const RTS_CLASS_ITF s_itfs[] = {RTS_CLASS_ITF(IAllSysShm, Shm, SYSSHM_ITF, &s_shmItf)};
 *      RTS_CLASS_DEFINE(SysShm, .classId = SYSSHM_CLASS, RTS_CLASS_ITFS(s_itfs), .pfAlloc = ...)
 *
 * The define emits the record s_<Name>Class and the statics <Name>QueryInterface,
 * <Name>CreateInstance and <Name>DeleteInstance; RTS_CLASS_INSTANCES(Name) makes them the
 * component's CreateInstance and DeleteInstance.
 */
#define RTS_CLASS_ITF(Inst, member, id, record)                                                              \
    {(id), (record), sizeof(((Inst *)0)->member), offsetof(Inst, member)}
#define RTS_CLASS_ITFS(table) .pItfs = (table), .nItfs = sizeof(table) / sizeof((table)[0])

#define RTS_CLASS_DEFINE(Name, ...)                                                                          \
    static void *Name##QueryInterface(IBase *pBase, ITFID iid, RTS_RESULT *pResult);                         \
    static const RTS_CLASS s_##Name##Class = {.pfQueryInterface = Name##QueryInterface, __VA_ARGS__};        \
    static void *Name##QueryInterface(IBase *pBase, ITFID iid, RTS_RESULT *pResult)                          \
    {                                                                                                        \
        return RtsClassQueryInterface(&s_##Name##Class, pBase, iid, pResult);                                \
    }                                                                                                        \
    static IBase *Name##CreateInstance(CLASSID cid, RTS_RESULT *pResult)                                     \
    {                                                                                                        \
        return RtsClassCreate(&s_##Name##Class, cid, pResult);                                               \
    }                                                                                                        \
    static RTS_RESULT Name##DeleteInstance(IBase *pBase) { return RtsClassDelete(&s_##Name##Class, pBase); }

#define RTS_CLASS_INSTANCES(Name)                                                                            \
    static IBase *CreateInstance(CLASSID cid, RTS_RESULT *pResult) { return Name##CreateInstance(cid, pResult); } \
    static RTS_RESULT DeleteInstance(IBase *pBase) { return Name##DeleteInstance(pBase); }

#endif /* CMPFRAMEMACROS_H */
