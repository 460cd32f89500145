// The game's page in Debian's Chromium, headless with software WebGL2, driven as a player would:
// the page loads, a touch on PLAY starts a run, a swipe changes lane, the ball dies, the
// game-over panel shows the death screenshot, Share hands the text and the shot to the Web Share
// API (or, without it, to the clipboard and a download), Post opens a new tab, the daily gift
// gives coins, the bot (the page's autoplay) passes a checkpoint, and a reload keeps the coins
// and the checkpoint.
// Each step leaves a screenshot in OUT_DIR with a pixel fact checked, and figures.json holds
// the timings. Never downloads a browser: ROLLWAY_CHROMIUM or the chromium on PATH.
//   node browser-test.mjs PAGE_DIR OUT_DIR
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { decodePng, pixelFacts } from "./png.mjs";

const [pageDir, outDir] = process.argv.slice(2);
if (!pageDir || !outDir) {
  console.error("usage: browser-test.mjs PAGE_DIR OUT_DIR");
  process.exit(2);
}
const VirtualWidth = 1080;
const VirtualHeight = 1920;
const Viewport = { width: 405, height: 720 };

function findChromium() {
  if (process.env.ROLLWAY_CHROMIUM) return process.env.ROLLWAY_CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    throw new Error("no chromium on PATH (set ROLLWAY_CHROMIUM)");
  }
}

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };
function serve(dir) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(dir, name === "/" ? "index.html" : name);
    try {
      const body = readFileSync(file);
      response.writeHead(200, {
        // No cross-origin isolation headers: the page must run where most hosts put it.
        "Content-Type": types[path.extname(file)] ?? "application/octet-stream",
        "Cache-Control": "no-store",
      });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

let step = 0;
const failures = [];
function check(condition, what) {
  console.log(`${condition ? "ok" : "FAILED"}: ${what}`);
  if (!condition) failures.push(what);
  return condition;
}

async function query(page) {
  return page.evaluate(() => window.rollwayQuery());
}

async function waitFor(page, what, predicate, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let state = null;
  while (Date.now() < deadline) {
    state = await query(page);
    if (state && predicate(state)) return state;
    await page.waitForTimeout(50);
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(state)}`);
}

// A point of the virtual screen (origin bottom-left) in CSS pixels of the page: the game says
// where its canvas is, fitted beside the banner's strip once the banner is up.
function toPage(state, point) {
  const canvas = state.canvas;
  const scale = canvas.width / VirtualWidth;
  return { x: canvas.x + point.x * scale, y: canvas.y + (VirtualHeight - point.y) * scale };
}

// The state once the coins have stopped changing for a while (a gift counting them in).
async function settled(page) {
  let state = await query(page);
  for (let unchangedSince = Date.now(); Date.now() - unchangedSince < 1500;) {
    await page.waitForTimeout(100);
    const next = await query(page);
    if (next.coins !== state.coins || next.gameState !== state.gameState) unchangedSince = Date.now();
    state = next;
  }
  return state;
}

// Saves the step's screenshot and checks that it shows a drawn game (lit, many colours) and,
// when a button is named, that the button has its yellow where the game has the button (left of
// its label).
async function shot(page, name, state, yellowButton = null) {
  const file = path.join(outDir, `${String(++step).padStart(2, "0")}-${name}.png`);
  const png = await page.screenshot({ path: file });
  const image = decodePng(png);
  const facts = pixelFacts(image);
  check(facts.litShare >= 0.25 && facts.colours >= 40,
        `${path.basename(file)} shows the game (${(facts.litShare * 100).toFixed(0)}% lit, ${facts.colours} colours)`);
  if (yellowButton) {
    const button = state.buttons[yellowButton];
    const at = toPage(state, { x: button.x - button.width * 0.42, y: button.y });
    const i = (Math.round(at.y) * image.width + Math.round(at.x)) * 4;
    const [r, g, b] = image.pixels.subarray(i, i + 3);
    check(r > 200 && g > 140 && b < 110, `${path.basename(file)}: ${yellowButton} is drawn where the game has it (rgb ${r},${g},${b})`);
  }
}

async function touch(client, type, points) {
  await client.send("Input.dispatchTouchEvent", {
    type,
    touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

async function tapButton(page, client, state, name) {
  // Asked again just before the touch: the banner coming up moves the canvas.
  const now = (await query(page)) ?? state;
  const button = now.buttons[name];
  const at = toPage(now, button);
  await touch(client, "touchStart", [at]);
  await page.waitForTimeout(60);
  await touch(client, "touchEnd", []);
}

// The shot handed over is the game's own picture: a PNG of the canvas's game area, drawn.
function checkSharedShot(bytes, state, what) {
  const image = decodePng(Buffer.from(bytes));
  const facts = pixelFacts(image);
  check(Math.abs(image.width - state.canvas.width) <= 2 && facts.litShare >= 0.25 && facts.colours >= 40,
        `${what} is the death shot (${image.width}x${image.height}, ${(facts.litShare * 100).toFixed(0)}% lit, ${facts.colours} colours)`);
}

async function checkSharing(page, client, context, state) {
  await tapButton(page, client, state, "shareBtn");
  await page.waitForFunction(() => window.rollwayShares.length > 0, null, { timeout: 10000 });
  const [shared] = await page.evaluate(() => window.rollwayShares);
  check(shared.text.startsWith("Can you beat my score!!! https://") && shared.files.length === 1 &&
        shared.files[0].name === "screenshot.png" && shared.files[0].type === "image/png",
        `Share hands the Web Share API the text and the shot ("${shared.text}", ${shared.files.map((f) => f.name)})`);
  if (shared.files.length === 1) checkSharedShot(shared.files[0].bytes, state, "the shared file");

  // A browser without the Web Share API: the text goes to the clipboard, the shot is downloaded.
  await page.evaluate(() => {
    navigator.share = undefined;
    navigator.canShare = undefined;
    return navigator.clipboard.writeText("");
  });
  const download = page.waitForEvent("download", { timeout: 10000 });
  await tapButton(page, client, state, "shareBtn");
  const saved = await download;
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  check(copied === shared.text, `without the Web Share API the text goes to the clipboard ("${copied}")`);
  check(saved.suggestedFilename() === "screenshot.png", `and the shot is downloaded (${saved.suggestedFilename()})`);
  checkSharedShot(readFileSync(await saved.path()), state, "the downloaded file");

  const opened = context.waitForEvent("page", { timeout: 10000 });
  await tapButton(page, client, state, "PostButton");
  const tab = await opened;
  await tab.waitForLoadState().catch(() => {});
  check(tab.url().startsWith("https://www.facebook.com/dialog/feed?app_id="), `Post opens its page in a new tab (${tab.url()})`);
  await tab.close();
  await page.bringToFront();
}

async function main() {
  rmSync(outDir, { recursive: true, force: true });
  mkdirSync(outDir, { recursive: true });
  const server = await serve(pageDir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = path.join(os.tmpdir(), `rollway-browser-${process.pid}`);
  const args = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--ignore-gpu-blocklist",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-first-run", "--disable-quic"];
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args, viewport: Viewport, hasTouch: true, isMobile: true,
    deviceScaleFactor: 1,
  });
  const figures = {};
  try {
    // Nothing leaves the machine: any other address answers with a stand-in page.
    await context.route((url) => url.hostname !== "127.0.0.1", (route) =>
      route.fulfill({ status: 200, contentType: "text/html", body: "<title>stand-in</title>" }));
    // The share sheet is the browser's own: it is stood in for, recording what it is handed.
    await context.addInitScript(() => {
      window.rollwayShares = [];
      navigator.share = async (data) => {
        const files = [];
        for (const file of data.files ?? []) {
          files.push({ name: file.name, type: file.type, bytes: Array.from(new Uint8Array(await file.arrayBuffer())) });
        }
        window.rollwayShares.push({ title: data.title, text: data.text, files });
      };
      navigator.canShare = () => true;
    });
    await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: url.slice(0, -1) });
    const page = context.pages()[0] ?? (await context.newPage());
    page.on("console", (message) => console.log(`page: ${message.text()}`));
    page.on("pageerror", (error) => console.log(`page error: ${error.message}`));
    const client = await context.newCDPSession(page);
    await page.goto(url);
    let state = await waitFor(page, "the start screen", (s) => s.frames > 30 && s.buttons.playBtn?.pressable, 30000);
    figures.firstFrameMs = state.firstFrameMs;
    // Where the time to the first frame went: the runtime loading, the WebGL context, the
    // shaders, then the scene and the first frame.
    figures.startup = { runtimeReadyMs: state.startMs, contextMs: state.contextMs - state.startMs,
                        rendererMs: state.rendererMs - state.contextMs, sceneAndFirstFrameMs: state.firstFrameMs - state.rendererMs };
    check(state.gameState === "Prepare", `the game waits on the start screen (${state.gameState})`);
    await shot(page, "start", state, "playBtn");

    // The page's own view of the frames from here to the game over: the longest gap between two.
    await page.evaluate(() => {
      window.rollwayLongestFrame = 0;
      let last = 0;
      const watch = (now) => {
        if (last > 0) window.rollwayLongestFrame = Math.max(window.rollwayLongestFrame, now - last);
        last = now;
        if (!window.rollwayStopWatch) requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    });
    // The banner may come up under a tap and move PLAY away from it: a tap that did not start
    // the run is made once more where PLAY is then.
    for (let attempt = 1; ; ++attempt) {
      await tapButton(page, client, state, "playBtn");
      try {
        state = await waitFor(page, "the run to start", (s) => s.gameState === "Playing", attempt < 3 ? 4000 : 10000);
        break;
      } catch (error) {
        if (attempt >= 3) throw error;
      }
    }
    check(true, "a touch on PLAY started the run");
    const audioState = await page.evaluate(() => Module.rollwayAudio?.context.state ?? "none");
    check(state.audio && audioState === "running", `the first touch started the sound (${audioState})`);
    await shot(page, "playing", state);

    const startX = state.ball.x;
    const from = toPage(state, { x: 540, y: 700 });
    await touch(client, "touchStart", [from]);
    for (let i = 1; i <= 5; ++i) {
      await page.waitForTimeout(16);
      await touch(client, "touchMove", [{ x: from.x + i * 18, y: from.y }]);
    }
    await touch(client, "touchEnd", []);
    state = await waitFor(page, "the ball to change lane", (s) => s.ball && s.ball.x > startX + 1.5 || s.ballState === "Die", 5000);
    check(state.ball.x > startX + 1.5, `a swipe to the right moved the ball a lane (x ${startX} -> ${state.ball.x})`);
    await shot(page, "lane-changed", state);

    const cpuBefore = state.cpuMsTotal;
    const framesBefore = state.frames;
    state = await waitFor(page, "the ball to die", (s) => s.ballState === "Die", 120000);
    check(true, `the ball died (${state.gameState})`);
    // A revive offer counts down by itself into the game over.
    state = await waitFor(page, "the game-over panel with the death screenshot",
                          (s) => s.gameState === "GameOver" && s.endGameUI && s.deathShotShown, 60000);
    check(state.screenshots >= 1, `the death screenshot was taken (${state.screenshots})`);
    figures.cpuMsPerFrame = (state.cpuMsTotal - cpuBefore) / Math.max(1, state.frames - framesBefore);
    figures.longestRunFrameMs = await page.evaluate(() => {
      window.rollwayStopWatch = true;
      return window.rollwayLongestFrame;
    });
    figures.longestFrameMs = state.longestFrameMs;
    figures.longestFrameCpuMs = state.longestFrameCpuMs;
    figures.longestFrameOwnCpuMs = state.longestFrameOwnCpuMs;
    figures.longestReadWaitMs = state.longestReadWaitMs;
    figures.longestFrameParts = state.longestFrameParts;
    figures.memoryBytes = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : null));
    figures.wasmHeapBytes = await page.evaluate(() => (typeof HEAP8 !== "undefined" ? HEAP8.length : Module.HEAP8?.length ?? null));
    await page.waitForTimeout(500);
    await shot(page, "game-over", await query(page), "restartBtn");
    await checkSharing(page, client, context, state);

    // The daily gift on the panel gives coins, so that the reload has a balance to keep.
    if (check(state.buttons.dailyRewardBtn?.pressable === true, "the daily gift can be taken on the game-over panel")) {
      const coinsBefore = state.coins;
      await tapButton(page, client, state, "dailyRewardBtn");
      state = await waitFor(page, "the daily gift's coins", (s) => s.coins > coinsBefore, 20000);
      // The gift counts its coins in; the balance to keep is the one it ends on.
      state = await settled(page);
      check(state.coins > coinsBefore, `the daily gift gave coins (${coinsBefore} -> ${state.coins})`);
    }
    // A checkpoint passed in the page: the bot plays on from the panel (restart, PLAY, the
    // levels) until the first level kept as a checkpoint is behind it, and hands back.
    const checkpointBefore = state.checkpoint;
    await page.evaluate(() => window.rollwayAutoplay(true));
    state = await waitFor(page, "the bot to pass a checkpoint", (s) => s.checkpoint > checkpointBefore, 150000);
    await page.evaluate(() => window.rollwayAutoplay(false));
    check(state.checkpoint > checkpointBefore, `the bot passed a checkpoint in the page (${checkpointBefore} -> ${state.checkpoint})`);
    // Then the game comes to rest where nothing moves the balance: on the start screen, or at
    // a game over once a ball that rolled on without the bot has died. The balance may still
    // move after a quiet while (the panel counting a run's coins in): the one kept has held for
    // longer than the store takes to write it (a second) and the page to copy it out (a second
    // later at most).
    const atRest = (s) => s.gameState === "Prepare" || s.gameState === "GameOver";
    let kept = null;
    for (let tries = 1; ; ++tries) {
      state = await waitFor(page, "the game to come to rest", atRest, 120000);
      kept = { coins: state.coins, checkpoint: state.checkpoint, gameState: state.gameState };
      await page.waitForTimeout(2500);
      state = await query(page);
      if (atRest(state) && state.gameState === kept.gameState && state.coins === kept.coins &&
          state.checkpoint === kept.checkpoint) break;
      if (tries === 5) throw new Error(`the coins and the checkpoint do not hold still (${JSON.stringify(kept)})`);
    }
    await shot(page, "checkpoint-passed", state);
    await page.reload();
    state = await waitFor(page, "the game after a reload", (s) => s.frames > 30 && s.buttons.playBtn?.pressable, 30000);
    figures.firstFrameAfterReloadMs = state.firstFrameMs;
    // A fresh store would start with no coins and the first level: both must come back.
    check(kept.coins > 0 && kept.checkpoint > 1 && state.coins === kept.coins && state.checkpoint === kept.checkpoint,
          `a reload kept the coins and the checkpoint (${JSON.stringify(kept)} -> coins ${state.coins}, checkpoint ${state.checkpoint})`);
    await shot(page, "after-reload", state, "playBtn");
  } finally {
    writeFileSync(path.join(outDir, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
    await context.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
  console.log(`figures: ${JSON.stringify(figures)}`);
  console.log(`${step} screenshots in ${outDir}`);
  if (failures.length > 0) {
    console.log(`${failures.length} check(s) failed`);
    process.exit(1);
  }
}

main().catch((error) => {
  console.error(`browser test: ${error.message}`);
  process.exit(1);
});
