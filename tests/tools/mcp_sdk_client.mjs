// The outside assistant's side of the tool server, through the Model Context Protocol's own SDK (what
// real assistants run): starts "korvane --mcp" over stdio, lists the tools and calls each once, then
// prints one JSON line of what came back. Arguments: the korvane program, the data folder, the
// korvane_do arguments, and optionally a JSON list of further korvane_do arguments, each sent as it is
// (given the current expect_revision unless it has its own); {"__text_of": n} stands for one text
// step whose words are n bytes long. Their answers are listed under "bad", in order. Then the calls a
// broken client makes: bytes that are not UTF-8, a bare number, a message with no method, ids that
// are objects or lists, params as a text, an unknown method, a 5 MB message, an unknown tool. Last,
// with a fifth argument, korvane_do arguments that wait for the person's Apply: once a line on this
// program's input says the plan was applied, the state is read and korvane_undo takes it back.
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { EmptyResultSchema } from '@modelcontextprotocol/sdk/types.js';

const [korvane, dataDir, doArguments, badArguments, planArguments] = process.argv.slice(2);
const transport = new StdioClientTransport({
  command: korvane,
  args: ['--mcp'],
  env: { ...process.env, VEXEL_DATA_DIR: dataDir },
  stderr: 'ignore',
});
const client = new Client({ name: 'korvane-sdk-test', version: '1.0.0' });
const out = {};
try {
  await client.connect(transport);
  out.server = client.getServerVersion();
  out.tools = (await client.listTools()).tools;
  const text = (r) => ({ text: r.content?.[0]?.text ?? null, isError: r.isError === true });
  const state = await client.callTool({ name: 'korvane_state', arguments: {} });
  out.state = text(state);
  out.commands = text(await client.callTool({ name: 'korvane_commands', arguments: {} }));
  const revision = JSON.parse(out.state.text).revision;
  out.do = text(await client.callTool({
    name: 'korvane_do',
    arguments: { ...JSON.parse(doArguments), expect_revision: revision },
  }));
  out.undo = text(await client.callTool({ name: 'korvane_undo', arguments: {} }));
  out.bad = [];
  for (const raw of JSON.parse(badArguments ?? '[]')) {
    let args = raw;
    if (raw && typeof raw === 'object' && !Array.isArray(raw)) {
      args = raw.__text_of !== undefined ? { steps: [{ a: 'text', v: null, s: 'x'.repeat(raw.__text_of) }] } : { ...raw };
      if (!('expect_revision' in args)) args.expect_revision = JSON.parse(text(await client.callTool({ name: 'korvane_state', arguments: {} })).text).revision;
    }
    out.bad.push(text(await client.callTool({ name: 'korvane_do', arguments: args })));
  }
  // Lines a broken client may write, straight into the server's input past the SDK: bytes that are
  // not UTF-8 (alone and inside a JSON text) and a bare number. Their answers carry no id, so the SDK
  // reports them as errors; the call after them shows the server went on.
  out.unmatched = 0;
  out.unmatched_text = [];
  client.onerror = (e) => { out.unmatched += 1; out.unmatched_text.push(String(e?.message ?? e)); };
  const raw = (bytes) => new Promise((resolve) => transport._process.stdin.write(bytes, resolve));
  await raw(Buffer.from([0xff, 0xfe, 0x80, 0x0a]));
  await raw(Buffer.concat([Buffer.from('{"jsonrpc":"2.0","id":900,"method":"ping","x":"'), Buffer.from([0xff]), Buffer.from('"}\n')]));
  await raw('42\n');
  out.after_bad_bytes = text(await client.callTool({ name: 'korvane_state', arguments: {} }));
  out.unmatched_bad_bytes = out.unmatched;
  // Messages that are no request: each gets its answer (the SDK matches none of them), and the
  // server goes on.
  await raw('{}\n');
  await raw('{"jsonrpc":"2.0","id":902}\n');
  await raw('{"jsonrpc":"2.0","id":{"n":1},"method":"ping"}\n');
  await raw('{"jsonrpc":"2.0","id":[1],"method":"ping"}\n');
  await raw('{"jsonrpc":"2.0","id":903,"method":"tools/call","params":"korvane_state"}\n');
  out.after_no_requests = text(await client.callTool({ name: 'korvane_state', arguments: {} }));
  try {
    await client.request({ method: 'korvane/fly' }, EmptyResultSchema);
    out.unknown_method = null;
  } catch (e) {
    out.unknown_method = String(e?.message ?? e);
  }
  // A message over the server's 4 MB cap gets an error naming its id, at once.
  const started = Date.now();
  try {
    await client.callTool({ name: 'korvane_do', arguments: { expect_revision: 0, steps: [{ a: 'text', v: null, s: 'x'.repeat(5 << 20) }] } });
    out.five_mb = { error: null };
  } catch (e) {
    out.five_mb = { error: String(e?.message ?? e), ms: Date.now() - started };
  }
  try {
    await client.callTool({ name: 'korvane_fly', arguments: {} });
    out.unknown_tool = null;
  } catch (e) {
    out.unknown_tool = String(e?.message ?? e);
  }
  if (planArguments) {
    const state = () => client.callTool({ name: 'korvane_state', arguments: {} }).then((r) => JSON.parse(text(r).text));
    const before = (await state()).revision;
    out.plan = text(await client.callTool({ name: 'korvane_do', arguments: { ...JSON.parse(planArguments), expect_revision: before } }));
    // The person applies it in the editor, and the test says so on this program's input (reading the
    // state until then would spend the control API's calls a minute while a loaded machine is slow).
    await new Promise((resolve) => {
      process.stdin.once('data', resolve);
      process.stdin.once('end', resolve);
    });
    process.stdin.destroy();
    out.plan_applied = (await state()).revision !== before;
    out.plan_undo = text(await client.callTool({ name: 'korvane_undo', arguments: {} }));
  }
} catch (e) {
  out.error = String(e?.message ?? e);
} finally {
  await client.close().catch(() => {});
}
process.stdout.write(JSON.stringify(out) + '\n');
